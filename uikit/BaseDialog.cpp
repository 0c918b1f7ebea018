/*
 * Implements the dialog base. The owner and flags are kept at construction; the real parent and
 * window type come later from CreateModeless. Initialisation runs once, from InitDialog or the
 * first show. It builds the right-click menu, sets the shared icon, installs the tooltip filter,
 * localises Cancel, themes the dialog, then posts an event so OnPostInit runs later from the event
 * loop. Window state changes, resizes and closing all report to OnSizeOwner, which shows or hides
 * the owner. Help and About go through a process-wide handler and icon, stored in function-local
 * statics shared by every dialog.
 */
#include "BaseDialog.h"

#include "Lang.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <QUrl>

namespace
{

// One handler for all dialogs; an empty function means Help and About commands are dropped.
std::function<void(int)>& AppCommandHandler()
{
    static std::function<void(int)> handler;
    return handler;
}

QIcon& AppIcon()
{
    static QIcon icon;
    return icon;
}

// A custom event type in the user range: QEvent::User plus 2024. Posting it delays OnPostInit
// until the event loop delivers it, after OnInitDialog has returned.
const QEvent::Type kPostInitEvent = static_cast<QEvent::Type>(QEvent::User + CBaseDialog::kPostInitMessage);

// The text a control shows, for its tooltip.
QString ControlText(QObject* object)
{
    if (auto* label = qobject_cast<QLabel*>(object))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return button->text();
    if (auto* edit = qobject_cast<QLineEdit*>(object))
        return edit->text();
    return {};
}

} // namespace

// No Qt parent is given here; CreateModeless sets it. The owner is held in a QPointer, so it reads
// as null once the owner is destroyed.
CBaseDialog::CBaseDialog(int templateId, QWidget* owner, BOOL sysMenu, BOOL childMode)
    : QDialog(nullptr), m_pOwner(owner), m_bSysMenu(sysMenu), m_nTemplateId(templateId),
      m_bChildMode(childMode)
{
    setAcceptDrops(true);
}

CBaseDialog::~CBaseDialog()
{
    RemoveTrayIcon();
}

void CBaseDialog::SetAppCommandHandler(std::function<void(int)> handler)
{
    AppCommandHandler() = std::move(handler);
}

void CBaseDialog::SetAppIcon(const QIcon& icon)
{
    AppIcon() = icon;
}

void CBaseDialog::InitDialog()
{
    if (m_initialised)
        return;
    // Set before OnInitDialog runs, so a show triggered during initialisation cannot start it a
    // second time.
    m_initialised = true;
    OnInitDialog();
}

BOOL CBaseDialog::OnInitDialog()
{
    if (m_bSysMenu)
        BuildSystemMenu();
    setWindowIcon(AppIcon());
    setAcceptDrops(true);
    WatchTooltips();
    if (IsJapanese()) {
        // Two ways to find Cancel are tried: the button box's standard Cancel button, and any push
        // button whose ctrlId is 2.
        if (auto* box = findChild<QDialogButtonBox*>())
            if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel))
                cancel->setText(QStringLiteral("キャンセル"));
        for (auto* button : findChildren<QPushButton*>())
            if (button->property("ctrlId").toInt() == 2) // IDCANCEL
                button->setText(QStringLiteral("キャンセル"));
    }
    // Called last, so a derived theme sees the finished menu and labels.
    ApplyTheme();
    QCoreApplication::postEvent(this, new QEvent(kPostInitEvent));
    return TRUE;
}

void CBaseDialog::BuildSystemMenu()
{
    m_sysMenu = new QMenu(this);
    QAction* help = m_sysMenu->addAction(QStringLiteral("Help\tF1"));
    QAction* about = m_sysMenu->addAction(LangText("バージョン情報", "About") + QStringLiteral("...\tF10"));
    m_sysMenu->addSeparator();
    QAction* minimise = m_sysMenu->addAction(LangText("最小化", "Minimize"));
    QAction* close = m_sysMenu->addAction(LangText("閉じる", "Close"));
    connect(help, &QAction::triggered, this, [this] { OnSysCommand(kHelpCommand); });
    connect(about, &QAction::triggered, this, [this] { OnSysCommand(kAboutCommand); });
    connect(minimise, &QAction::triggered, this, [this] { showMinimized(); });
    connect(close, &QAction::triggered, this, [this] { OnSysCommand(0xF060); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { OnSysCommand(kHelpCommand); });
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10, &QShortcut::activated, this, [this] { OnSysCommand(kAboutCommand); });
}

void CBaseDialog::OnSysCommand(int command)
{
    if (command == kHelpCommand || command == kAboutCommand) {
        // Queued, so the handler runs after the menu action or shortcut has finished. The handler
        // is read when the call runs, not when it is queued.
        QMetaObject::invokeMethod(
            this,
            [command] {
                if (AppCommandHandler())
                    AppCommandHandler()(command);
            },
            Qt::QueuedConnection);
        return;
    }
    // The close entry only closes while closing is allowed; any other command is ignored.
    if (command == 0xF060 && m_bCloseAllowed) // the close command
        close();
}

void CBaseDialog::WatchTooltips()
{
    // Only children present now are watched; widgets created later get no automatic tooltip.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool CBaseDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // A widget's own tooltip wins. Otherwise the text of a label, button or line edit is
        // shown. Any other widget gives empty text and falls through to normal handling.
        if (widget && widget->toolTip().isEmpty()) {
            m_tipText = ControlText(watched);
            if (!m_tipText.isEmpty()) {
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), m_tipText, widget);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool CBaseDialog::event(QEvent* event)
{
    if (event->type() == kPostInitEvent) {
        OnPostInit();
        return true;
    }
    return QDialog::event(event);
}

void CBaseDialog::showEvent(QShowEvent* event)
{
    // The first show performs initialisation if CreateModeless or InitDialog has not already done
    // it.
    InitDialog();
    QDialog::showEvent(event);
}

BOOL CBaseDialog::UpdateData(BOOL)
{
    return TRUE;
}

void CBaseDialog::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open.
    if (!m_bCloseAllowed) {
        event->ignore();
        return;
    }
    UpdateData(TRUE);
    // Width and height of 1 are nonzero, so OnSizeOwner shows the owner again as the dialog ends.
    OnSizeOwner(kSizeMinimized, 1, 1);
    event->accept();
    QDialog::done(QDialog::Rejected);
}

void CBaseDialog::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        // Minimising reports 0 by 0, which hides the owner; restoring reports the real size, which
        // shows it.
        if (isMinimized())
            OnSizeOwner(kSizeMinimized, 0, 0);
        else
            OnSizeOwner(kSizeRestored, width(), height());
    }
}

void CBaseDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Hidden or minimised dialogs report nothing, so a resize during construction does not show
    // the owner.
    if (isVisible() && !isMinimized())
        OnSizeOwner(kSizeRestored, width(), height());
}

void CBaseDialog::OnSizeOwner(int, int width, int height)
{
    // In child mode the owner contains the dialog, so it is never shown or hidden from here.
    if (!m_pOwner || m_bChildMode)
        return;
    if (width != 0 || height != 0)
        m_pOwner->show();
    else
        m_pOwner->hide();
}

void CBaseDialog::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_bSysMenu && m_sysMenu)
        m_sysMenu->popup(event->globalPos());
}

QWidget* CBaseDialog::DragTarget()
{
    if (m_bChildMode)
        return m_pOwner ? m_pOwner->window() : nullptr;
    return this;
}

void CBaseDialog::mousePressEvent(QMouseEvent* event)
{
    QWidget* target = DragTarget();
    if (event->button() == Qt::LeftButton && target) {
        m_dragging = true;
        // Offset from the window's frame corner to the cursor. For example, a press at (500,300)
        // on a frame at (400,200) gives (100,100); moving to (520,310) then places the frame at
        // (420,210).
        m_dragOffset = event->globalPosition().toPoint() - target->frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void CBaseDialog::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* target = DragTarget();
    if (m_dragging && (event->buttons() & Qt::LeftButton) && target)
        target->move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void CBaseDialog::mouseReleaseEvent(QMouseEvent* event)
{
    // Any button release ends the drag.
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

void CBaseDialog::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags carrying URLs are accepted; others get no drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CBaseDialog::dropEvent(QDropEvent* event)
{
    // Brought to the front so the user sees the dialog that took the drop.
    raise();
    activateWindow();
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            OnDropPath(url.toLocalFile());
    event->acceptProposedAction();
}

void CBaseDialog::OnDropPath(const QString&) {}

int CBaseDialog::OnDropFile(const QString&)
{
    return 0;
}

void CBaseDialog::Redraw()
{
    update();
}

BOOL CBaseDialog::CreateModeless(QWidget* parent)
{
    if (m_bChildMode) {
        // Child mode embeds the dialog as a frameless widget inside the parent. Otherwise it stays
        // a separate dialog window owned by the parent.
        setParent(parent, Qt::Widget | Qt::FramelessWindowHint);
    } else {
        setParent(parent, Qt::Dialog);
    }
    setModal(false);
    InitDialog();
    show();
    return TRUE;
}

QWidget* CBaseDialog::GetDlgItem(int controlId) const
{
    // findChildren is recursive, and the first match in its order wins if two children share a
    // number. A missing property reads as 0, so GetDlgItem(0) matches any untagged child.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->property("ctrlId").toInt() == controlId)
            return child;
    return nullptr;
}

void CBaseDialog::SetItemText(int controlId, const QString& text, BOOL fit)
{
    QWidget* control = GetDlgItem(controlId);
    if (!control)
        return;
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setText(text);
    else
        control->setWindowTitle(text);
    if (!fit)
        return;
    // Flag 0 keeps tabs and newlines as in the text, so a multi-line string gives a taller size.
    const QSize textSize = QFontMetrics(control->font()).size(0, text);
    const QRect client = rect();
    int w = textSize.width() + 7;
    int h = std::max(control->height(), textSize.height());
    // Both sizes are clamped so the control stays inside the dialog. For example, text 80 pixels
    // wide gives w = 87; a control at x = 150 in a dialog 200 wide gets w = min(87, 50) = 50.
    w = std::min(w, client.width() - control->x());
    h = std::min(h, client.height() - control->y());
    control->resize(std::max(w, 0), std::max(h, 0));
}

void CBaseDialog::ApplyTheme()
{
    // The themed page background: the style's window colour, filled by the dialog itself.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
}

void CBaseDialog::AddTrayIcon(int callbackMessage, const QString& tip, const QIcon& icon)
{
    // Only one tray icon at a time; a second call replaces the first.
    RemoveTrayIcon();
    m_tray = new QSystemTrayIcon(icon, this);
    // Tooltip text is cut to its first 127 characters.
    m_tray->setToolTip(tip.left(127));
    connect(m_tray, &QSystemTrayIcon::activated, this,
            [this, callbackMessage](QSystemTrayIcon::ActivationReason reason) {
                emit trayNotify(callbackMessage, static_cast<int>(reason));
            });
    m_tray->show();
    m_tray->showMessage(LangText("お知らせ", "Info"),
                        LangText("タスクトレイに格納しました", "In the TaskTray"), icon);
}

void CBaseDialog::RemoveTrayIcon()
{
    // m_tray is a Qt child of this dialog, so deleting it directly also removes it from the
    // children; null is allowed.
    delete m_tray;
    m_tray = nullptr;
}
