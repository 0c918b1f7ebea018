// Screenshots of the view's commands for people to look at, in the language of the environment:
// the main window playing a fixture with its status boxes (range on), both context menus, the file
// information window and the unfiltered-picture window.
//   vistrel_view_screenshots OUTDIR PREFIX SOURCE
#include "CommandIds.h"
#include "MainFrame.h"
#include "Shorityu.h"
#include "VistrelApp.h"
#include "VistrelDoc.h"
#include "VistrelView.h"
#include "WidgetHost.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace
{

void Save(const QRect& area, const QString& path)
{
    QApplication::processEvents();
    QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(path);
    std::printf("%s\n", qPrintable(path));
}

// Shows the context menu for a point of the view and saves the screen with it open.
void ShootContextMenu(CWidgetHost* host, const QPoint& at, const QRect& window, const QString& path)
{
    QTimer::singleShot(300, [window, path] {
        QWidget* menu = QApplication::activePopupWidget();
        Save(menu ? window.united(menu->geometry()) : window, path);
        if (menu)
            menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, host->mapToGlobal(at));
    QApplication::sendEvent(host, &event);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 4)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    const QString source = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(out);
    const QString stem = QStringLiteral("%1/%2-").arg(out, prefix);

    CVistrelApp app;
    if (!app.InitInstance({}))
        return 1;
    CMainFrame* frame = app.Frame();
    auto* host = new CWidgetHost; // owned by the frame once attached
    CVistrelView view(*app.Doc(), *host);
    host->SetView(&view);
    frame->AttachView(&view, host);
    view.OnCreate();
    frame->move(40, 40);
    if (!QTest::qWaitForWindowExposed(frame) || view.OpenSource(source.toStdWString()) != 0)
        return 1;
    QTest::qWait(200);
    const QRect window = frame->frameGeometry();

    // Playing with the range on: the grab happens between two pictures of the run, after a second
    // of the stream, and then the run stops.
    frame->ExecuteCommand(cmd::kRangeOn);
    bool shot = false;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (shot || view.FrameCount() < 30)
            return;
        shot = true;
        host->repaint();
        Save(window, stem + QStringLiteral("playing.png"));
        frame->ExecuteCommand(cmd::kStop);
    });
    during.start(0);
    frame->ExecuteCommand(cmd::kPlay);
    during.stop();
    QTest::qWait(200);
    Save(window, stem + QStringLiteral("stopped.png"));

    ShootContextMenu(host, QPoint(200, 200), window, stem + QStringLiteral("context-picture.png"));
    ShootContextMenu(host, QPoint(200, host->height() - 10), window,
                     stem + QStringLiteral("context-range.png"));

    frame->ExecuteCommand(cmd::kFileInfo);
    QTest::qWait(300);
    QRect screen = QGuiApplication::primaryScreen()->geometry();
    Save(screen, stem + QStringLiteral("information.png"));
    frame->ExecuteCommand(cmd::kFileInfo);

    frame->ExecuteCommand(cmd::kFormerPicture);
    if (QWidget* unfiltered = host->UnfilteredWindow())
        unfiltered->move(window.center());
    QTest::qWait(300);
    Save(screen, stem + QStringLiteral("unfiltered.png"));
    frame->ExecuteCommand(cmd::kFormerPicture);

    frame->AttachView(nullptr, nullptr);
    host->SetView(nullptr);
    frame->close();
    return shot ? 0 : 1;
}
