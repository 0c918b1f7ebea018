// Screenshots of the main window, set up as the program sets it up and with SOURCE open (also
// shrunken and enlarged), and of
// every menu and submenu, for people to look at, in the language of the environment. Also checks
// that every menu text renders with real glyphs (no boxes): exits with 1 and names the texts
// otherwise.
//   vistrel_screenshots OUTDIR PREFIX [SOURCE]
#include "MainFrame.h"
#include "VistrelApp.h"
#include "VistrelDoc.h"
#include "VistrelView.h"
#include "WidgetHost.h"

#include <QApplication>
#include <QDir>
#include <QGlyphRun>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QToolBar>

#include <cstdio>
#include <utility>

namespace
{

// True when the text lays out with a glyph for every character (font fallback included).
bool RendersWithoutBoxes(const QString& text, const QFont& font)
{
    QTextLayout layout(QString(text).remove(u'&').replace(u'\t', u' '), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns())
        for (quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                return false;
    return true;
}

void CollectTexts(const QMenu* menu, QStringList& texts)
{
    texts << menu->title();
    for (const QAction* action : menu->actions()) {
        if (action->menu())
            CollectTexts(action->menu(), texts);
        else if (!action->isSeparator())
            texts << action->text();
    }
}

void Save(const QRect& area, const QString& path)
{
    QApplication::processEvents();
    QTest::qWait(200);
    QScreen* screen = QGuiApplication::primaryScreen();
    screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).save(path);
    std::printf("%s\n", qPrintable(path));
}

// Opens each submenu of an open menu in turn and saves the screen with the chain open.
void ShootSubmenus(QMenu* menu, const QRect& base, const QString& stem, int& counter)
{
    for (QAction* action : menu->actions()) {
        if (!action->menu())
            continue;
        menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Right);
        QTest::qWait(150);
        QMenu* sub = action->menu();
        const QRect area = base.united(menu->geometry()).united(sub->geometry());
        Save(area, QStringLiteral("%1-sub%2.png").arg(stem).arg(++counter, 2, 10, QChar(u'0')));
        ShootSubmenus(sub, area, stem, counter);
        sub->hide();
        QTest::qWait(50);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc < 3)
        return 2;
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString prefix = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);

    CVistrelApp app;
    if (!app.InitInstance({}))
        return 1;
    CMainFrame* frame = app.Frame();
    auto* host = new CWidgetHost; // owned by the frame once attached
    CVistrelView view(*app.Doc(), *host);
    host->SetView(&view);
    frame->AttachView(&view, host);
    view.OnCreate();
    if (argc > 3 && !app.OpenDocumentFile(QString::fromLocal8Bit(argv[3])))
        return 1;
    frame->move(40, 40);
    frame->activateWindow();
    if (!QTest::qWaitForWindowExposed(frame))
        return 1;
    const QRect window = frame->frameGeometry();
    Save(window, QStringLiteral("%1/%2-main.png").arg(out, prefix));
    // The preview laid out again in a shrunken and in an enlarged window.
    const QSize startSize = frame->size();
    for (const auto& [name, size] :
         {std::pair{"shrunk", QSize(520, 420)}, std::pair{"enlarged", QSize(1180, 900)}}) {
        frame->resize(size);
        QApplication::processEvents();
        Save(frame->frameGeometry(), QStringLiteral("%1/%2-%3.png").arg(out, prefix, QLatin1String(name)));
    }
    frame->resize(startSize);
    QApplication::processEvents();

    QStringList texts{frame->MainToolBar()->windowTitle()};
    int number = 0;
    for (QMenuBar* bar : {frame->menuBar(), frame->RightMenuBar()}) {
        for (QAction* action : bar->actions()) {
            QMenu* menu = action->menu();
            CollectTexts(menu, texts);
            menu->popup(bar->mapToGlobal(bar->actionGeometry(action).bottomLeft()));
            QTest::qWait(150);
            const QRect area = window.united(menu->geometry());
            const QString stem =
                QStringLiteral("%1/%2-menu%3").arg(out, prefix).arg(++number, 2, 10, QChar(u'0'));
            Save(area, stem + QStringLiteral(".png"));
            int counter = 0;
            ShootSubmenus(menu, area, stem, counter);
            menu->hide();
            QTest::qWait(50);
        }
    }

    QStringList boxed;
    for (const QString& text : texts)
        if (!RendersWithoutBoxes(text, frame->menuBar()->font()))
            boxed << text;
    for (const QString& text : boxed)
        std::fprintf(stderr, "no glyph for a character of: %s\n", qPrintable(text));
    frame->close();
    frame->AttachView(nullptr, nullptr);
    host->SetView(nullptr);
    return boxed.isEmpty() ? 0 : 1;
}
