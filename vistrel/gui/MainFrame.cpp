#include "MainFrame.h"

#include "AppProfile.h"
#include "CommandIds.h"
#include "FrameTables.h"
#include "Lang.h"
#include "LangSetting.h"
#include "Looks.h"
#include "ProcessPriority.h"
#include "RecentFileList.h"
#include "ThreadSetting.h"
#include "ToolbarCustomizeDlg.h"
#include "ToolbarIcons.h"
#include "ViewSeam.h"
#include "VistrelDoc.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace
{

constexpr int kIdleUpdateMs = 250;

// "Open(&O)...\tCtrl+O" -> "Open..."; the text a toolbar button shows as its tooltip.
QString ToolTipOf(QString text)
{
    text = text.section(u'\t', 0, 0);
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(u'&');
    return text;
}

LangChoice LangChoiceOf(int id)
{
    return static_cast<LangChoice>(id - cmd::kLangSystem);
}

int ThreadChoiceOf(int id)
{
    static const int kChoices[] = {0, 1, 2, 4, 8};
    return kChoices[id - cmd::kThreadsPerCore];
}

PriorityClass PriorityOf(int id)
{
    switch (id) {
    case cmd::kPriorityHigh:
        return PriorityClass::High;
    case cmd::kPriorityNormal:
        return PriorityClass::Normal;
    default:
        return PriorityClass::Idle;
    }
}

} // namespace

CMainFrame::CMainFrame(CVistrelDoc& doc, IProcessPriority& priority, ICommandTarget* app, QWidget* parent)
    : QMainWindow(parent), m_doc(doc), m_priority(priority), m_app(app), m_nMenuId(IsJapanese() ? 128 : 129),
      m_nAppLook(LoadStoredLook()), m_nThreadChoice(LoadThreadChoice(ApplicationProfile())),
      m_lookGroup(new QActionGroup(this)), m_idleTimer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("Vistrel"));
    setWindowIcon(ApplicationIcon());
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    m_lookGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);

    ApplyLook(m_nAppLook);
    BuildMenus();
    BuildToolBar();
    BindAccelerators();
    BuildStatusBar();
    const int width = GetProfileInt(kSizeSection, kWidthKey, 0);
    const int height = GetProfileInt(kSizeSection, kHeightKey, 0);
    if (width > 0 && height > 0)
        resize(width, height);
    else
        resize(std::max(kWidth, MenuBarWidth()), kHeight);

    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("viewArea"));
    area->setAutoFillBackground(true);
    area->setBackgroundRole(QPalette::Base);
    setCentralWidget(area);
    m_viewArea = area;

    connect(m_idleTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);
    m_idleTimer->start(kIdleUpdateMs);
    UpdateCommandUI();
}

CMainFrame::~CMainFrame()
{
    m_doc.AttachView(nullptr);
}

void CMainFrame::AttachView(IViewSeam* view, QWidget* viewWidget)
{
    m_pView = view;
    if (view)
        view->SetThreads(ThreadsOfChoice(m_nThreadChoice));
    m_doc.AttachView(view);
    if (viewWidget) {
        setCentralWidget(viewWidget); // deletes the empty area
        m_viewArea = viewWidget;
    }
    UpdateCommandUI();
}

QWidget* CMainFrame::ViewArea() const
{
    return m_viewArea;
}

QAction* CMainFrame::EnsureAction(int id, const QString& text)
{
    if (QAction* existing = m_actions.value(id))
        return existing;
    auto* action = new QAction(text, this);
    action->setProperty("commandId", id);
    action->setToolTip(ToolTipOf(text));
    action->setShortcutContext(Qt::WindowShortcut);
    action->setEnabled(false);
    if (id >= cmd::kLookFirst && id <= cmd::kLookLast) {
        action->setCheckable(true);
        m_lookGroup->addAction(action);
    }
    connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    m_actions.insert(id, action);
    return action;
}

void CMainFrame::BuildMenus()
{
    auto* left = new QMenuBar(this);
    left->setNativeMenuBar(false);
    m_rightBar = new QMenuBar(left);
    m_rightBar->setNativeMenuBar(false);
    m_rightBar->setObjectName(QStringLiteral("rightMenuBar"));
    for (const CMenuNode& node : LoadMenuResource(m_nMenuId)) {
        if (node.kind != CMenuNode::Kind::Popup)
            continue; // a top-level item or separator has no place on the bar
        QMenuBar* bar = node.rightAligned ? m_rightBar : left;
        QMenu* menu = bar->addMenu(node.text);
        BuildMenu(menu, node.children);
    }
    left->setCornerWidget(m_rightBar, Qt::TopRightCorner);
    setMenuBar(left);
}

void CMainFrame::BuildMenu(QMenu* menu, const std::vector<CMenuNode>& nodes)
{
    menu->setToolTipsVisible(false);
    bool hasRecent = false;
    for (const CMenuNode& node : nodes) {
        switch (node.kind) {
        case CMenuNode::Kind::Separator:
            menu->addSeparator();
            break;
        case CMenuNode::Kind::Popup:
            BuildMenu(menu->addMenu(node.text), node.children);
            break;
        case CMenuNode::Kind::Item: {
            QAction* action = EnsureAction(node.id, node.text);
            action->setText(node.text); // the language may have changed since it was made
            action->setToolTip(ToolTipOf(node.text));
            menu->addAction(action);
            hasRecent = hasRecent || node.id == cmd::kRecentFirst;
            break;
        }
        }
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu, hasRecent] {
        if (hasRecent)
            UpdateRecentFileItems(menu);
        UpdateCommandUI();
    });
}

int CMainFrame::MenuBarWidth() const
{
    // The hint lays every title out in one row and adds the corner bar with the right-aligned ones.
    return menuBar()->sizeHint().width();
}

void CMainFrame::Retranslate()
{
    m_nMenuId = IsJapanese() ? 128 : 129;
    BuildMenus(); // the old bar goes once the command that changed the language has returned
    m_toolBar->setWindowTitle(LoadLangString(43069, 43070));
    m_actions.value(cmd::kCustomize)->setText(LoadLangString(43071, 43072));
    if (width() < MenuBarWidth())
        resize(MenuBarWidth(), height());
}

void CMainFrame::BuildToolBar()
{
    m_toolBar = addToolBar(LoadLangString(43069, 43070));
    m_toolBar->setObjectName(QStringLiteral("toolbar128"));
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setMovable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (int id : LoadToolbarResource(128)) {
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = EnsureAction(id, QString());
        action->setIcon(ToolbarIcon(id));
        m_toolBar->addAction(action);
    }
    AddCustomizeButton(m_toolBar);
}

void CMainFrame::AddCustomizeButton(QToolBar* toolbar)
{
    QAction* customize = EnsureAction(cmd::kCustomize, LoadLangString(43071, 43072));
    customize->setText(LoadLangString(43071, 43072));
    auto* button = new QToolButton(toolbar);
    button->setObjectName(QStringLiteral("customizeButton"));
    button->setArrowType(Qt::DownArrow);
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    menu->addAction(customize);
    button->setMenu(menu);
    toolbar->addWidget(button);
    if (toolbar == m_toolBar)
        m_customizeButton = button;
}

void CMainFrame::BindAccelerators()
{
    QHash<int, QList<QKeySequence>> keys;
    for (const CAccelerator& accel : LoadAcceleratorResource(128))
        keys[accel.id].append(accel.key);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        QAction* action = EnsureAction(it.key(), QString());
        action->setShortcuts(it.value());
        addAction(action); // keeps the shortcut live while no menu shows the command
    }
}

void CMainFrame::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    m_panes[0] = new QLabel(QString::fromLatin1(kIdleText), bar);
    m_panes[1] = new QLabel(bar);
    m_panes[2] = new QLabel(bar);
    m_panes[3] = new QLabel(bar);
    m_panes[1]->setFixedWidth(kPane1Width);
    m_panes[2]->setFixedWidth(kPane2Width);
    m_panes[3]->setMinimumWidth(kPane2Width);
    for (QLabel* pane : m_panes)
        pane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bar->addWidget(m_panes[0], 1);
    bar->addPermanentWidget(m_panes[1]);
    bar->addPermanentWidget(m_panes[2]);
    bar->addPermanentWidget(m_panes[3]);
}

QLabel* CMainFrame::StatusPane(int index) const
{
    return index >= 0 && index < 4 ? m_panes[index] : nullptr;
}

void CMainFrame::SetStatusInfo(const QString& folder, int quality)
{
    m_panes[1]->setText(folder);
    m_panes[2]->setText(QString::asprintf("%3d", quality));
}

void CMainFrame::SetZoomInfo(const QString& zoom)
{
    m_panes[3]->setText(zoom);
}

CCmdUI CMainFrame::QueryCommand(int id)
{
    CCmdUI ui;
    ui.id = id;
    ICommandTarget* chain[] = {m_pView, &m_doc, this, m_app};
    for (ICommandTarget* target : chain)
        if (target && target->OnUpdateCommand(ui))
            return ui;
    return ui;
}

void CMainFrame::ExecuteCommand(int id)
{
    if (!QueryCommand(id).enabled) {
        UpdateCommandUI();
        return;
    }
    ICommandTarget* chain[] = {m_pView, &m_doc, this, m_app};
    for (ICommandTarget* target : chain)
        if (target && target->OnCommand(id))
            break;
    UpdateCommandUI();
}

void CMainFrame::UpdateCommandUI()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const CCmdUI ui = QueryCommand(it.key());
        QAction* action = it.value();
        action->setEnabled(ui.enabled);
        if (!action->actionGroup())
            action->setCheckable(ui.checked);
        action->setChecked(ui.checked);
    }
}

void CMainFrame::ShowDocumentTitle(const QString& path)
{
    setWindowTitle(QFileInfo(path).fileName() + QStringLiteral(" - Vistrel"));
}

void CMainFrame::UpdateRecentFileItems(QMenu* menu)
{
    QAction* first = m_actions.value(cmd::kRecentFirst);
    for (QAction* extra : m_recentExtra) {
        m_actions.remove(extra->property("commandId").toInt());
        delete extra;
    }
    m_recentExtra.clear();
    const QStringList paths = m_recent ? m_recent->Paths() : QStringList();
    if (paths.isEmpty()) {
        first->setText(m_nMenuId == 128 ? QStringLiteral("最近使ったファイル")
                                        : QStringLiteral("Recent File"));
        return;
    }
    auto label = [](int index, const QString& path) {
        return QStringLiteral("&%1 %2").arg(index + 1).arg(QDir::toNativeSeparators(path));
    };
    first->setText(label(0, paths[0]));
    QAction* before = nullptr;
    const QList<QAction*> items = menu->actions();
    const qsizetype at = items.indexOf(first);
    if (at >= 0 && at + 1 < items.size())
        before = items[at + 1];
    for (int i = 1; i < paths.size(); ++i) {
        QAction* action = EnsureAction(cmd::kRecentFirst + i, label(i, paths[i]));
        menu->insertAction(before, action);
        m_recentExtra.append(action);
    }
}

void CMainFrame::ApplyLook(int id)
{
    const CLook look = LookOf(id);
    if (QStyle* style = QStyleFactory::create(look.style))
        QApplication::setStyle(style);
    QApplication::setPalette(look.palette);
    NoteLookApplied(look.id);
    for (QWidget* widget : QApplication::allWidgets())
        widget->update();
}

void CMainFrame::OnLanguage(int id)
{
    const LangChoice choice = LangChoiceOf(id);
    SetLangChoice(choice);
    StoreLangChoice(ApplicationProfile(), choice);
    Retranslate();
}

void CMainFrame::OnThreads(int id)
{
    m_nThreadChoice = ThreadChoiceOf(id);
    StoreThreadChoice(ApplicationProfile(), m_nThreadChoice);
    if (m_pView)
        m_pView->SetThreads(ThreadsOfChoice(m_nThreadChoice));
}

void CMainFrame::OnLook(int id)
{
    m_nAppLook = id;
    ApplyLook(id);
    StoreLook(id);
}

bool CMainFrame::OnCommand(int id)
{
    switch (id) {
    case cmd::kPriorityHigh:
    case cmd::kPriorityNormal:
    case cmd::kPriorityLow:
        m_priority.Set(PriorityOf(id));
        return true;
    case cmd::kViewToolbar:
        m_toolBar->setVisible(!m_toolBar->isVisible());
        return true;
    case cmd::kViewStatusBar:
        statusBar()->setVisible(!statusBar()->isVisible());
        return true;
    case cmd::kCustomize:
        Customize();
        return true;
    case cmd::kLangSystem:
    case cmd::kLangJapanese:
    case cmd::kLangEnglish:
        OnLanguage(id);
        return true;
    default:
        if (id >= cmd::kThreadsPerCore && id <= cmd::kThreadsLast) {
            OnThreads(id);
            return true;
        }
        if (id >= cmd::kLookFirst && id <= cmd::kLookLast) {
            OnLook(id);
            return true;
        }
        return false;
    }
}

bool CMainFrame::OnUpdateCommand(CCmdUI& ui)
{
    switch (ui.id) {
    case cmd::kPriorityHigh:
    case cmd::kPriorityNormal:
    case cmd::kPriorityLow:
        ui.enabled = true;
        ui.checked = m_priority.Get() == PriorityOf(ui.id);
        return true;
    case cmd::kViewToolbar:
        ui.enabled = true;
        ui.checked = !m_toolBar->isHidden();
        return true;
    case cmd::kViewStatusBar:
        ui.enabled = true;
        ui.checked = !statusBar()->isHidden();
        return true;
    case cmd::kCustomize:
        ui.enabled = true;
        return true;
    case cmd::kLangSystem:
    case cmd::kLangJapanese:
    case cmd::kLangEnglish:
        ui.enabled = true;
        ui.checked = CurrentLangChoice() == LangChoiceOf(ui.id);
        ui.radio = true;
        return true;
    default:
        if (ui.id >= cmd::kThreadsPerCore && ui.id <= cmd::kThreadsLast) {
            ui.enabled = true;
            ui.checked = m_nThreadChoice == ThreadChoiceOf(ui.id);
            ui.radio = true;
            return true;
        }
        if (ui.id >= cmd::kLookFirst && ui.id <= cmd::kLookLast) {
            ui.enabled = true;
            ui.checked = m_nAppLook == ui.id;
            ui.radio = true;
            return true;
        }
        return false;
    }
}

void CMainFrame::Customize()
{
    CToolbarCustomizeDlg dialog(this, m_actions, {m_toolBar});
    connect(&dialog, &CToolbarCustomizeDlg::toolbarCreated, this, [this](QToolBar* toolbar) {
        AddCustomizeButton(toolbar);
        emit toolbarCreated(toolbar);
    });
    dialog.exec();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (!m_doc.SaveModified()) {
        event->ignore();
        return;
    }
    const QSize size = isMaximized() || isFullScreen() ? normalGeometry().size() : this->size();
    WriteProfileValues({{kSizeSection, kWidthKey, static_cast<DWORD>(size.width())},
                        {kSizeSection, kHeightKey, static_cast<DWORD>(size.height())}});
    event->accept();
}
