// The widget host offscreen with the real controller: Copy puts on the clipboard the image that Save
// Image writes, the context menus show their popups and post the chosen command to the main window,
// the unfiltered-picture window, dropped files and dragged text, and the wheel.
#include "EngineHarness.h"

#include "CommandIds.h"
#include "DialogDriver.h"
#include "DibQImage.h"
#include "InfoMPGDlg.h"
#include "MainFrame.h"
#include "ProcessPriority.h"
#include "Shorityu.h"
#include "SliderSelect.h"
#include "TextConv.h"
#include "WidgetHost.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <clocale>

namespace
{

class StubPriority : public IProcessPriority
{
  public:
    PriorityClass Get() const override { return PriorityClass::Normal; }
    void Set(PriorityClass) override {}
};

// The frame with the widget host as its view area and the controller attached, as the program
// builds them; output folder <temp>/out.
struct WidgetView {
    WidgetView()
    {
        fs::create_directories(temp / "out");
        doc.m_info.m_strHozon = (temp / "out").wstring();
        doc.m_info.m_nInterLaced = 0;
        host = new CWidgetHost;
        view = std::make_unique<CVistrelView>(doc, *host);
        host->SetView(view.get());
        frame.AttachView(view.get(), host);
        view->OnCreate();
        frame.resize(760, 675);
        frame.show();
    }
    ~WidgetView()
    {
        frame.AttachView(nullptr, nullptr);
        host->SetView(nullptr);
        view.reset();
    }

    TempFolder temp;
    CVistrelDoc doc;
    StubPriority priority;
    CMainFrame frame{doc, priority};
    CWidgetHost* host;
    std::unique_ptr<CVistrelView> view;
};

// Answers the next modal file dialog with a path and, when given, a filter.
void AnswerFileDialog(const QString& path, const QString& filter = {})
{
    QTimer::singleShot(0, [path, filter] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        if (!filter.isEmpty())
            dialog->selectNameFilter(filter);
        driver::AcceptPath(dialog, path);
    });
}

TEST(WidgetCopy, TheClipboardImageEqualsTheSavedPicture)
{
    WidgetView w;
    ASSERT_EQ(w.view->OpenSource(WFixture("lpcm.mpg")), 0);
    w.view->SetClipAndOutputSize({16, 8, 336, 232}, 200, 150);
    QGuiApplication::clipboard()->clear();
    w.frame.ExecuteCommand(cmd::kCopy);
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), QSize(200, 150));

    const QString path = QString::fromStdString((w.temp / "out" / "saved.bmp").string());
    AnswerFileDialog(path, QStringLiteral("BMP (*.BMP)"));
    w.frame.ExecuteCommand(cmd::kSaveImage);
    const QImage saved(path);
    ASSERT_EQ(saved.size(), QSize(200, 150));
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), saved.convertToFormat(QImage::Format_RGB32));
}

TEST(WidgetContextMenu, PopupsByPlaceAndTheChoicePostedToTheMainWindow)
{
    qputenv("LC_ALL", "C");
    WidgetView w;
    ASSERT_EQ(w.view->OpenSource(WFixture("lpcm.mpg")), 0);
    QStringList shown;
    QTimer::singleShot(50, [&shown] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                shown << (action->menu() ? action->menu()->title() : action->text());
        menu->close();
    });
    QContextMenuEvent picture(QContextMenuEvent::Mouse, QPoint(100, 100),
                              w.host->mapToGlobal(QPoint(100, 100)));
    QApplication::sendEvent(w.host, &picture);
    EXPECT_EQ(shown, (QStringList{"Preview magnification", "Interlace release", "Preview", "Play", "Stop",
                                  "Open(&O)...", "Copy(&C)", "Save Image...(&S)", "Exit(&X)"}));

    shown.clear();
    QTimer::singleShot(50, [&shown] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* range = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            shown << action->text();
            if (action->data().toInt() == cmd::kRangeOn)
                range = action;
        }
        ASSERT_NE(range, nullptr);
        menu->setActiveAction(range);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint band(100, w.host->height() - 10);
    QContextMenuEvent slider(QContextMenuEvent::Mouse, band, w.host->mapToGlobal(band));
    QApplication::sendEvent(w.host, &slider);
    EXPECT_EQ(shown.size(), 6);
    EXPECT_FALSE(w.view->Range().on) << "posted, not run inside the menu";
    QApplication::processEvents();
    EXPECT_TRUE(w.view->Range().on);
}

TEST(WidgetUnfiltered, TheWindowShowsTheDecodedPictureAndItsCloseBoxReleasesIt)
{
    WidgetView w;
    ASSERT_EQ(w.view->OpenSource(WFixture("lpcm.mpg")), 0);
    w.frame.ExecuteCommand(cmd::kFormerPicture);
    CShorityu* window = w.host->UnfilteredWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ZELT Viewer"));
    EXPECT_TRUE(window->isWindow());
    EXPECT_EQ(window->size(), QSize(352, 240));
    EXPECT_EQ(window->Picture(),
              ImageOfDib(w.view->Decoder().GetFrameBits(), w.view->Decoder().GetFrameHeader()));
    EXPECT_TRUE(w.frame.QueryCommand(cmd::kFormerPicture).checked);
    window->close();
    EXPECT_EQ(w.host->UnfilteredWindow(), nullptr);
    EXPECT_FALSE(w.view->IsUnfilteredOpen());
}

TEST(WidgetDrops, DroppedFilesAndDraggedTextOpenSources)
{
    WidgetView w;
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(Fixture("lpcm.mpg")))});
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &files, Qt::NoButton, Qt::NoModifier);
    // Straight to the widget: the application routes drop events only during a real drag.
    static_cast<QObject*>(w.host)->event(&drop);
    EXPECT_EQ(w.doc.m_strSource, WFixture("lpcm.mpg"));

    QMimeData text;
    text.setText(QString::fromStdString(Fixture("noaudio.mpg")));
    QDragMoveEvent move(QPoint(60, 60), Qt::CopyAction | Qt::MoveAction, &text, Qt::NoButton, Qt::NoModifier);
    static_cast<QObject*>(w.host)->event(&move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::MoveAction);
    EXPECT_EQ(w.doc.m_strSource, WFixture("noaudio.mpg")) << "opened during the drag";
}

// A file and an output folder named outside ASCII, dropped and played with Ctrl+P while the C library
// runs in the C locale.
TEST(WidgetDrops, ANonAsciiFileDroppedAndPlayedWritesItsPicturesIntoANonAsciiFolder)
{
    qputenv("LC_ALL", "ja_JP.UTF-8"); // the accelerators belong to the Japanese frame resources
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    WidgetView w;
    const fs::path folder = w.temp / "ソース";
    fs::create_directories(folder);
    const fs::path source = folder / "テスト 動画 ファイル.mpg";
    fs::copy_file(Fixture("noaudio.mpg"), source);
    const fs::path out = w.temp / "出力 café";
    fs::create_directories(out);
    w.doc.m_info.m_strHozon = ToWide(out.string());

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(source.string()))});
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &files, Qt::NoButton, Qt::NoModifier);
    static_cast<QObject*>(w.host)->event(&drop);
    ASSERT_EQ(w.doc.m_strSource, ToWide(source.string()));

    w.doc.m_bOutJPG = TRUE;
    w.doc.m_info.m_nPerFile = 25;
    QApplication::setActiveWindow(&w.frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.frame));
    w.host->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.frame.Action(cmd::kPlay)->isEnabled(); }, 10000));
    QTest::keyClick(w.host, Qt::Key_P, Qt::ControlModifier);
    for (const char* picture : {" 0000025.jpg", " 0000050.jpg", " 0000075.jpg"})
        EXPECT_TRUE(fs::exists(out / (std::string("テスト 動画 ファイル") + picture))) << picture;
    std::setlocale(LC_ALL, locale.c_str());
    qputenv("LC_ALL", "C");
}

TEST(WidgetWheel, EachStepDoublesOrHalvesTheZoom)
{
    WidgetView w;
    QWheelEvent up(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.host, &up);
    EXPECT_EQ(w.view->Zoom(), 2.0);
    QWheelEvent down(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.host, &down);
    QApplication::sendEvent(w.host, &down);
    EXPECT_EQ(w.view->Zoom(), 0.5);

    // No limit: far beyond any screen the preview still paints, at the largest size a coordinate
    // holds, seen through the view's viewport with scroll bars.
    ASSERT_EQ(w.view->OpenSource(WFixture("lpcm.mpg")), 0);
    for (int i = 0; i < 40; ++i)
        QApplication::sendEvent(w.host, &up);
    QApplication::processEvents();
    w.host->repaint();
    EXPECT_TRUE(w.host->HasPreview());
    EXPECT_GT(w.view->Zoom(), 1e11);
    EXPECT_GT(w.host->PreviewRect().width(), 1000000000);
    EXPECT_TRUE(w.host->rect().contains(w.host->PreviewViewport()));
    EXPECT_TRUE(w.host->PreviewRect().contains(w.host->PreviewViewport()));
    EXPECT_TRUE(w.host->HorizontalScrollBar()->isVisible());
}

TEST(WidgetKeys, CtrlUpAndDownZoomThroughTheFramesShortcuts)
{
    qputenv("LC_ALL", "ja_JP.UTF-8"); // the accelerators belong to the Japanese frame resources
    WidgetView w;
    QApplication::setActiveWindow(&w.frame);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.frame));
    w.host->setFocus();
    QTest::keyClick(w.host, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(w.view->Zoom(), 2.0);
    QTest::keyClick(w.host, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(w.host, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(w.view->Zoom(), 0.5);
    qputenv("LC_ALL", "C");
}

TEST(WidgetInfoWindow, ItsOwnCloseButtonUnticksFileInformation)
{
    WidgetView w;
    ASSERT_EQ(w.view->OpenSource(WFixture("lpcm.mpg")), 0);
    w.frame.ExecuteCommand(cmd::kFileInfo);
    CInfoMPGDlg* window = w.host->InfoWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(w.frame.QueryCommand(cmd::kFileInfo).checked);
    EXPECT_EQ(window->m_arrInfo.value(1), QStringLiteral("352 pixels"));
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(w.host->InfoWindow(), nullptr);
    EXPECT_FALSE(w.view->IsInfoOpen());
    EXPECT_FALSE(w.frame.QueryCommand(cmd::kFileInfo).checked);
}

TEST(WidgetSlider, APressOnTheGrooveShowsThePictureUnderTheCursor)
{
    WidgetView w;
    ASSERT_EQ(w.view->OpenSource(WFixture("dvd/whole.vob")), 0);
    QApplication::processEvents();
    CSliderSelect* slider = w.host->Slider();
    ASSERT_GT(slider->maximum(), 0);
    const int x = CSliderSelect::kMargin + (slider->width() - 2 * CSliderSelect::kMargin) * 3 / 4;
    const std::uint64_t length = w.view->Decoder().GetStatus()->streamLength;
    QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier, QPoint(x, slider->height() / 2));
    EXPECT_GE(w.view->Position(), length / 2);
    EXPECT_LT(w.view->Position(), length);
    EXPECT_EQ(slider->value(), static_cast<int>(w.view->Position() / 2048))
        << "the thumb follows the picture";

    // Keys move nothing.
    const std::uint64_t shown = w.view->Position();
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_PageUp);
    EXPECT_EQ(w.view->Position(), shown);
}

} // namespace
