// The frame resources kept as tables in resources/menus (see the README there): menus 128 and 129,
// accelerator table 128 and toolbar 128. Parsing is separate from building widgets so the tables can
// be checked on their own. Any thread may call.
#pragma once

#include <QKeySequence>
#include <QString>

#include <vector>

struct CMenuNode {
    enum class Kind { Item, Separator, Popup };
    Kind kind = Kind::Item;
    int id = 0;                // items only
    QString text;              // items and popups, as in the table ("Open(&O)...\tCtrl+O")
    bool rightAligned = false; // top-level popups only
    std::vector<CMenuNode> children;
};

// Parses a menu table; on a malformed table returns what was read before the fault and sets error
// to "line N: reason".
std::vector<CMenuNode> ParseMenuTable(const QString& text, QString* error = nullptr);

struct CAccelerator {
    QKeySequence key;
    int id = 0;
};
std::vector<CAccelerator> ParseAcceleratorTable(const QString& text, QString* error = nullptr);

// Toolbar buttons in order; 0 stands for a separator.
std::vector<int> ParseToolbarTable(const QString& text, QString* error = nullptr);

// The compiled-in tables: menu 128 (Japanese) or 129 (English), context menus 140 (Japanese) and 141
// (English), accelerators 128, toolbar 128.
// An unknown resource id gives an empty table.
std::vector<CMenuNode> LoadMenuResource(int menuId);
std::vector<CAccelerator> LoadAcceleratorResource(int tableId);
std::vector<int> LoadToolbarResource(int toolbarId);
