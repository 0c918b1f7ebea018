// The toolbar customization dialog (command 124): pick a toolbar, add, remove and reorder its
// buttons from the frame's commands, and make new toolbars of one's own. Changes apply at once.
// The frame owns the actions and the toolbars; the dialog only rearranges them. UI thread only.
#pragma once

#include <QDialog>
#include <QHash>

class QAction;
class QListWidget;
class QMainWindow;
class QToolBar;

class CToolbarCustomizeDlg : public QDialog
{
    Q_OBJECT
  public:
    CToolbarCustomizeDlg(QMainWindow* frame, const QHash<int, QAction*>& actions,
                         const QList<QToolBar*>& toolbars);

    // The buttons of a toolbar, null for a separator (the customize button is not one of them).
    static QList<QAction*> Buttons(QToolBar* toolbar);
    static void SetButtons(QToolBar* toolbar, const QList<QAction*>& buttons);

    // Makes a new, empty toolbar of the user's; emits toolbarCreated.
    QToolBar* NewToolbar();

  signals:
    void toolbarCreated(QToolBar* toolbar);

  private:
    QToolBar* Current() const;
    void ShowButtons();
    void Add();
    void Remove();
    void Move(int step);

    QMainWindow* m_frame;
    QList<QToolBar*> m_toolbars;
    QListWidget* m_toolbarList;
    QListWidget* m_commandList;
    QListWidget* m_buttonList;
    QHash<int, QAction*> m_actionsById;
};
