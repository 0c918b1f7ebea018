// CMainFrame: the main window — menu bar (menu 128 in Japanese, 129 in English, built from the
// tables), toolbar 128, the status bar with three panes, the looks 40001-40009, the priority
// commands, the language commands and the view area.
//
// The frame opens at its stored size ("Workspace"/"FrameWidth" and "FrameHeight", kept when it closes),
// else 675 pixels high and as wide as the whole menu bar, at least 760 pixels. A language chosen in
// the Other menu is stored and applies at once: the menus and the toolbar's texts are rebuilt, and
// the window widens when the menu bar needs it.
//
// Commands are QActions carrying their numeric ids (property "commandId"). A command goes to the
// view, then the document, then the frame, then the application target; the first that knows it runs
// it. Commands nobody knows are disabled. Enable and tick states are refreshed when a menu opens,
// after every command and on a short idle timer (for the toolbar and the shortcuts).
//
// The view area is empty until the controller is attached with AttachView (the controller and the
// widget that shows it). The frame does not own the document, the priority interface, the
// application target or the controller; they outlive it. UI thread only.
#pragma once

#include "CommandTarget.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <string>

class CRecentFileList;
class CVistrelDoc;
class IProcessPriority;
class IViewSeam;
class QActionGroup;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
struct CMenuNode;

class CMainFrame : public QMainWindow, public ICommandTarget
{
    Q_OBJECT
  public:
    static constexpr int kWidth = 760;
    static constexpr int kHeight = 675;
    static constexpr int kPane1Width = 250;
    static constexpr int kPane2Width = 50;
    static constexpr const char* kIdleText = "Are You Ready?";
    static constexpr const char* kSizeSection = "Workspace";
    static constexpr const char* kWidthKey = "FrameWidth";
    static constexpr const char* kHeightKey = "FrameHeight";

    CMainFrame(CVistrelDoc& doc, IProcessPriority& priority, ICommandTarget* app = nullptr,
               QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Puts the controller in the chain of command targets and its widget in the view area.
    void AttachView(IViewSeam* view, QWidget* viewWidget);
    QWidget* ViewArea() const;

    // Pane 1 := folder, pane 2 := quality as "%3d".
    void SetStatusInfo(const QString& folder, int quality);
    // Pane 3 := the preview's zoom in effect.
    void SetZoomInfo(const QString& zoom);
    // The title of an opened document: its file name, then the program's name.
    void ShowDocumentTitle(const QString& path);

    // Runs a command through the chain when it is enabled.
    void ExecuteCommand(int id);
    // The state the chain gives a command (disabled when nobody knows it).
    CCmdUI QueryCommand(int id);
    void UpdateCommandUI();

    QAction* Action(int id) const { return m_actions.value(id); }
    int MenuResourceId() const { return m_nMenuId; }
    // The bar that holds the right-aligned menus (in the corner of the menu bar).
    QMenuBar* RightMenuBar() const { return m_rightBar; }
    QToolBar* MainToolBar() const { return m_toolBar; }
    QToolButton* CustomizeButton() const { return m_customizeButton; }
    QLabel* StatusPane(int index) const;
    int AppLook() const { return m_nAppLook; }
    // The recent-file list shown in the File menu (not owned; may be null).
    void SetRecentFiles(CRecentFileList* list) { m_recent = list; }

    // Applies a look id to the application (the rule for ids outside 40001-40009 included).
    static void ApplyLook(int id);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;

  signals:
    // A new toolbar was made in the customization dialog (after it got its customize button).
    void toolbarCreated(QToolBar* toolbar);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void BuildMenus();
    void BuildMenu(QMenu* menu, const std::vector<CMenuNode>& nodes);
    void BuildToolBar();
    void BuildStatusBar();
    void BindAccelerators();
    QAction* EnsureAction(int id, const QString& text);
    void AddCustomizeButton(QToolBar* toolbar);
    void UpdateRecentFileItems(QMenu* menu);
    void OnLook(int id);
    void OnLanguage(int id);
    void OnThreads(int id);
    // Rebuilds the menus and the toolbar's texts in the current language.
    void Retranslate();
    // The width that shows every title of the menu bar.
    int MenuBarWidth() const;
    void Customize();

    CVistrelDoc& m_doc;
    IProcessPriority& m_priority;
    ICommandTarget* m_app;
    IViewSeam* m_pView = nullptr;
    CRecentFileList* m_recent = nullptr;
    int m_nMenuId;
    int m_nAppLook;
    int m_nThreadChoice; // the stored thread choice, 0: one per core
    QHash<int, QAction*> m_actions;
    QActionGroup* m_lookGroup;
    QMenuBar* m_rightBar = nullptr;
    QToolBar* m_toolBar = nullptr;
    QToolButton* m_customizeButton = nullptr;
    QLabel* m_panes[4] = {};
    QPointer<QWidget> m_viewArea;
    QTimer* m_idleTimer;
    QList<QAction*> m_recentExtra;
};
