// The widget host's side of the view's commands: the open and list dialogs, the clipboard, the
// status panes, the unfiltered-picture window, the context menus, dropping and dragging.
#include "WidgetHost.h"

#include "CommandIds.h"
#include "DibQImage.h"
#include "FrameTables.h"
#include "LISTDLG.h"
#include "MainFrame.h"
#include "Shorityu.h"
#include "VistrelView.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

namespace
{

// The local files a drag carries, in order.
std::vector<std::wstring> LocalFiles(const QMimeData* data)
{
    std::vector<std::wstring> files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdWString());
    return files;
}

void AddMenuItems(QMenu* menu, const std::vector<CMenuNode>& nodes, CMainFrame* frame)
{
    for (const CMenuNode& node : nodes) {
        switch (node.kind) {
        case CMenuNode::Kind::Separator:
            menu->addSeparator();
            break;
        case CMenuNode::Kind::Popup:
            AddMenuItems(menu->addMenu(node.text), node.children, frame);
            break;
        case CMenuNode::Kind::Item: {
            QAction* action = menu->addAction(node.text.section(u'\t', 0, 0));
            action->setData(node.id);
            if (frame) {
                const CCmdUI ui = frame->QueryCommand(node.id);
                action->setEnabled(ui.enabled);
                action->setCheckable(ui.checked);
                action->setChecked(ui.checked);
            }
            break;
        }
        }
    }
}

} // namespace

bool CWidgetHost::AskOpenFile(SaveFileRequest& request)
{
    QFileDialog dialog(this, QString(), QString::fromStdWString(request.fileName),
                       QtFileFilter(request.filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    request.fileName = dialog.selectedFiles().front().toStdWString();
    return true;
}

bool CWidgetHost::FileListDialog(std::vector<std::wstring>& list)
{
    QStringList paths;
    for (const std::wstring& path : list)
        paths << QString::fromStdWString(path);
    CLISTDLG dialog(paths, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    list.clear();
    for (const QString& path : paths)
        list.push_back(path.toStdWString());
    return true;
}

void CWidgetHost::SetClipboardDib(const BYTE* packedDib, std::size_t bytes)
{
    const QImage image = ImageOfPackedDib(packedDib, bytes);
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && !image.isNull())
        clipboard->setImage(image);
}

void CWidgetHost::SetStatusInfo(const std::wstring& folder, int quality)
{
    if (auto* frame = qobject_cast<CMainFrame*>(window()))
        frame->SetStatusInfo(QString::fromStdWString(folder), quality);
}

void CWidgetHost::OpenUnfilteredWindow(const BYTE* bits, const BITMAPINFOHEADER& picture)
{
    delete m_unfiltered;
    m_unfiltered =
        new CShorityu(bits, picture, cmd::kUnfilteredClosed, [this](int id) { SendViewCommand(id); });
    m_unfiltered->CreatePopup(this, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_unfiltered->show();
}

void CWidgetHost::RepaintUnfilteredWindow(const BYTE* bits, const BITMAPINFOHEADER& picture)
{
    if (m_unfiltered)
        m_unfiltered->SetPicture(bits, picture);
}

void CWidgetHost::CloseUnfilteredWindow()
{
    if (!m_unfiltered)
        return;
    m_unfiltered->hide();
    m_unfiltered->deleteLater();
    m_unfiltered = nullptr;
}

void CWidgetHost::ShowContextMenu(int menuId, int popup, int x, int y)
{
    const std::vector<CMenuNode> menus = LoadMenuResource(menuId);
    if (popup < 0 || popup >= static_cast<int>(menus.size()))
        return;
    auto* frame = qobject_cast<CMainFrame*>(window());
    QMenu menu(this);
    AddMenuItems(&menu, menus[popup].children, frame);
    const QAction* chosen = menu.exec(mapToGlobal(QPoint(x, y)));
    if (!chosen)
        return;
    // Posted: the command runs after the menu has gone, as a command of the main window (some of its
    // commands belong to the document or the application).
    const int id = chosen->data().toInt();
    if (frame)
        QMetaObject::invokeMethod(
            frame, [frame, id] { frame->ExecuteCommand(id); }, Qt::QueuedConnection);
}

void CWidgetHost::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (!LocalFiles(data).empty()) {
        event->acceptProposedAction();
        return;
    }
    if (data->hasText()) {
        window()->raise();
        window()->activateWindow();
        setFocus();
        event->acceptProposedAction();
    }
}

void CWidgetHost::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (LocalFiles(data).empty() && data->hasText()) {
        if (m_view)
            m_view->OnDragText(data->text().toStdWString());
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    event->acceptProposedAction();
}

void CWidgetHost::dropEvent(QDropEvent* event)
{
    const std::vector<std::wstring> files = LocalFiles(event->mimeData());
    if (files.empty()) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
        return;
    }
    event->acceptProposedAction();
    if (m_view)
        m_view->OnDropFiles(files);
}

void CWidgetHost::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_view)
        m_view->OnContextMenu(event->pos().x(), event->pos().y(), width(), height());
}
