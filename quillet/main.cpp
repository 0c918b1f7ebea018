// Quillet: the log program of Vistrel. It collects the lines Vistrel sends during batch runs, appends
// them with a time stamp to its log file and shows them in a window. Without a display (or with
// --no-window) it runs windowless, echoes each line to stderr and ends after ten idle minutes.
#include "QuilletLog.h"
#include "QuilletProtocol.h"
#include "QuilletServer.h"
#include "QuilletWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{

bool HasDisplay(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--no-window") == 0)
            return false;
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv)
{
    const bool windowed = HasDisplay(argc, argv);
    std::unique_ptr<QCoreApplication> app;
    if (windowed)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Quillet"));

    CQuilletLog log;
    CQuilletServer server(log);
    if (!server.Start(quillet::ServerName()))
        return 0; // another Quillet already takes the lines

    std::unique_ptr<CQuilletWindow> window;
    QTimer idle;
    if (windowed) {
        window = std::make_unique<CQuilletWindow>(log.Path());
        QObject::connect(&server, &CQuilletServer::lineReceived, window.get(), &CQuilletWindow::AddLine);
        window->show();
    } else {
        idle.setSingleShot(true);
        idle.setInterval(10 * 60 * 1000);
        QObject::connect(&idle, &QTimer::timeout, app.get(), &QCoreApplication::quit);
        QObject::connect(&server, &CQuilletServer::lineReceived, &idle, [&idle](const QString& line) {
            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
            idle.start();
        });
        idle.start();
    }
    return app->exec();
}
