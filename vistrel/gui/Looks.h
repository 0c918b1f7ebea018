// The looks (skins) 40001-40009 of the frame: a Qt style and a palette each, standing for the visual
// managers of the Windows program. The chosen id is kept in the application profile under
// "Workspace"/"ApplicationLook" (default 40006, Office 2007 blue). An id outside 40001-40009 gives the
// Office 2007 look with its current style: the last of 40006-40009 applied in this process, blue
// before any. UI thread only.
#pragma once

#include <QPalette>
#include <QString>

inline constexpr int kDefaultLook = 40006;

bool IsLookId(int id);

struct CLook {
    int id = kDefaultLook; // the look actually shown (40001-40009)
    QString style;         // a Qt style key ("Fusion", "Windows")
    QPalette palette;
};

// The look an id selects, following the rule for ids outside the range.
CLook LookOf(int id);
// Records that a look was applied (keeps the current Office 2007 style).
void NoteLookApplied(int id);

// The stored id (any number; not checked) and storing one.
int LoadStoredLook();
void StoreLook(int id);
