// The GUI host's dialogs, offscreen: the clipping and resizing dialog edits the view's clip rectangle
// and output size live, the information window shows what the view fills in without reporting a
// track change of its own; and, with the real controller on a fixture, the commands open the real
// dialogs and their results reach the document, the filters and the decoder.
#include "AppProfile.h"
#include "CommandIds.h"
#include "EngineHarness.h"
#include "ExtraTypeDlg.h"
#include "HOZON.h"
#include "InfoMPGDlg.h"
#include "LumiDlg.h"
#include "ProgramFolder.h"
#include "ResizeDlg.h"
#include "SliderSelect.h"
#include "WidgetHost.h"
#include "ui_CExtraTypeDlg.h"
#include "ui_CHOZON.h"
#include "ui_CInfoMPGDlg.h"
#include "ui_CLumiDlg.h"
#include "ui_CResizeDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

BITMAPINFOHEADER Picture(int width, int height)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = 24;
    return h;
}

void TypeInto(QAbstractSpinBox* spin, const QString& text)
{
    QLineEdit* edit = spin->findChild<QLineEdit*>();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

TEST(WidgetHostResizeDialog, TheViewsClipAndOutputFollowTheDialog)
{
    WriteProfileValues({{"DATA", "DST_WIDTH", 640u},
                        {"DATA", "DST_HEIGHT", 480u},
                        {"DATA", "CLIP_LEFT", 8u},
                        {"DATA", "CLIP_RIGHT", 8u},
                        {"DATA", "CLIP_TOP", 8u},
                        {"DATA", "CLIP_BOTTOM", 8u}});
    CWidgetHost host;
    const BITMAPINFOHEADER source = Picture(720, 480);
    BITMAPINFOHEADER out = source;
    ClipRect clip{0, 0, 720, 480};
    host.OpenResizeDialog(source, &out, &clip);
    ASSERT_NE(host.ResizeDialog(), nullptr);
    // The stored values reach the view before any edit.
    EXPECT_EQ(clip, (ClipRect{8, 8, 712, 472}));
    EXPECT_EQ(out.biWidth, 640);
    EXPECT_TRUE(host.ResizeDialog()->isVisible());

    QSignalSpy reports(host.ResizeDialog(), &CResizeDlg::command);
    TypeInto(host.ResizeDialog()->Form()->topEdit, QStringLiteral("40"));
    EXPECT_EQ(clip, (ClipRect{8, 40, 712, 472}));
    EXPECT_EQ(out.biWidth, 704);
    EXPECT_EQ(out.biHeight, 432);
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_EQ(reports.last().at(0).toInt(), CResizeDlg::kChangedCommand);

    QPointer<CResizeDlg> dialog = host.ResizeDialog();
    host.CloseResizeDialog();
    EXPECT_EQ(host.ResizeDialog(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
    // A closed dialog no longer writes into the view's rectangle.
    EXPECT_EQ(clip, (ClipRect{8, 40, 712, 472}));
}

TEST(WidgetHostInfoWindow, FillingShowsTheTextsAndTracksWithoutReportingAChange)
{
    CWidgetHost host;
    host.OpenInfoWindow();
    CInfoMPGDlg* window = host.InfoWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    QSignalSpy reports(window, &CInfoMPGDlg::command);

    InfoWindowContent content;
    content.texts = {L"MPEG-2", L"720", L"480", L"9800000", L"29.97", L"4:3"};
    content.tracks = {L"AC3 48000Hz", L"MPA 48000Hz", L"LPCM 48000Hz"};
    content.selectedTrack = 1;
    content.enabled = false;
    host.FillInfoWindow(content);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_EQ(window->Form()->typeField->text(), QStringLiteral("MPEG-2"));
    EXPECT_EQ(window->Form()->aspectField->text(), QStringLiteral("4:3"));
    EXPECT_EQ(window->TrackCombo()->count(), 3);
    EXPECT_EQ(host.InfoTrackSelection(), 1);
    EXPECT_FALSE(window->isEnabled());
    EXPECT_FALSE(window->Form()->okButton->isEnabled());
    EXPECT_FALSE(window->TrackCombo()->isEnabled());

    content.enabled = true;
    host.FillInfoWindow(content);
    EXPECT_TRUE(window->isEnabled());
    window->TrackCombo()->setCurrentIndex(2);
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(reports.first().at(0).toInt(), CInfoMPGDlg::kTrackCommand);
    EXPECT_EQ(host.InfoTrackSelection(), 2);

    host.CloseInfoWindow();
    EXPECT_EQ(host.InfoWindow(), nullptr);
    EXPECT_EQ(host.InfoTrackSelection(), -1);
}

// The widget host as the controller's host, with a fixture open; output folder <temp>/out.
class WidgetHostWithView : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        fs::create_directories(temp / "out");
        doc.m_info.m_strHozon = (temp / "out").wstring();
        doc.m_info.m_nInterLaced = 0;
        view = std::make_unique<CVistrelView>(doc, host);
        host.SetView(view.get());
        doc.AttachView(view.get());
        view->OnCreate();
        host.resize(760, 600);
        host.show();
        ASSERT_EQ(view->OpenSource(WFixture("dvd/VTS_01_1.VOB")), 0);
    }
    void TearDown() override
    {
        view->CloseSource();
        host.SetView(nullptr);
        doc.AttachView(nullptr);
        view.reset();
    }

    TempFolder temp;
    CVistrelDoc doc;
    CWidgetHost host;
    std::unique_ptr<CVistrelView> view;
};

// Runs check on the next modal dialog of type T once it is shown, from inside the command.
template <class T> void WithNextModal(std::function<void(T&)> check)
{
    QTimer::singleShot(0, [check] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        check(*dialog);
    });
}

TEST_F(WidgetHostWithView, ClippingAndResizingFollowsTheDialogLiveAndItsCloseBoxReleasesIt)
{
    WriteProfileValues({{"DATA", "DST_WIDTH", 720u},
                        {"DATA", "DST_HEIGHT", 480u},
                        {"DATA", "CLIP_LEFT", 0u},
                        {"DATA", "CLIP_RIGHT", 0u},
                        {"DATA", "CLIP_TOP", 0u},
                        {"DATA", "CLIP_BOTTOM", 0u}});
    view->OnCommand(cmd::kClipResize);
    CResizeDlg* dialog = host.ResizeDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    const QRect before = host.PreviewRect();

    TypeInto(dialog->Form()->leftEdit, QStringLiteral("360"));
    EXPECT_EQ(view->Clip(), (ClipRect{360, 0, 720, 480}));
    EXPECT_EQ(view->OutputHeader().biWidth, 360);
    EXPECT_EQ(view->OutputHeader().biHeight, 480);
    EXPECT_LT(host.PreviewRect().width(), before.width());

    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.ResizeDialog(), nullptr);
    EXPECT_EQ(GetProfileInt("DATA", "CLIP_LEFT", -1), 360);
    // The command opens it again, with the stored values.
    view->OnCommand(cmd::kClipResize);
    ASSERT_NE(host.ResizeDialog(), nullptr);
    EXPECT_EQ(view->Clip(), (ClipRect{360, 0, 720, 480}));
    view->OnCommand(cmd::kClipResize);
    EXPECT_EQ(host.ResizeDialog(), nullptr);
}

// While a run that writes images is paused, Clip+Resize is disabled and does not open the dialog,
// which would apply its stored size to the output at once; after the run it opens as before.
TEST_F(WidgetHostWithView, ClippingAndResizingWaitsForARunThatWritesOutputsToEnd)
{
    WriteProfileValues({{"DATA", "DST_WIDTH", 1440u},
                        {"DATA", "DST_HEIGHT", 960u},
                        {"DATA", "CLIP_LEFT", 0u},
                        {"DATA", "CLIP_RIGHT", 0u},
                        {"DATA", "CLIP_TOP", 0u},
                        {"DATA", "CLIP_BOTTOM", 0u}});
    doc.m_bOutJPG = TRUE;
    bool paused = false, enabled = true, opened = true;
    int widthWhilePaused = 0;
    QTimer::singleShot(0, [&] {
        view->OnCommand(cmd::kPause);
        paused = doc.m_nState == kStatePaused;
        CCmdUI ui;
        ui.id = cmd::kClipResize;
        view->OnUpdateCommand(ui);
        enabled = ui.enabled;
        view->OnCommand(cmd::kClipResize);
        opened = host.ResizeDialog() != nullptr;
        widthWhilePaused = view->OutputHeader().biWidth;
        view->OnCommand(cmd::kStop);
    });
    view->OnCommand(cmd::kPlay);
    ASSERT_TRUE(paused);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(opened);
    EXPECT_EQ(widthWhilePaused, 720);

    CCmdUI ui;
    ui.id = cmd::kClipResize;
    view->OnUpdateCommand(ui);
    EXPECT_TRUE(ui.enabled);
    view->OnCommand(cmd::kClipResize);
    ASSERT_NE(host.ResizeDialog(), nullptr);
    EXPECT_EQ(view->OutputHeader().biWidth, 1440);
}

// The preview's size at 100 % in a window that holds it: the output at its display shape.
QSize DisplaySize(CWidgetHost& host, CVistrelView& view)
{
    view.OnCommand(32773);
    host.resize(2000, 1400);
    QCoreApplication::processEvents();
    return host.PreviewRect().size();
}

// A wheel turn over the view, as the window system delivers it.
void Wheel(QWidget& widget, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF at(widget.width() / 2.0, widget.height() / 2.0);
    QWheelEvent event(at, widget.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&widget, &event);
}

// The preview shows at the zoom whatever the window's size: centred where it fits, and where it does
// not, cut by the viewport with a scroll bar, never under the slider or the status boxes.
TEST_F(WidgetHostWithView, PreviewShowsAtTheZoomAndScrollsWhereTheWindowIsSmaller)
{
    const QSize display = DisplaySize(host, *view);
    ASSERT_FALSE(display.isEmpty());
    struct Case {
        int zoomCommand; // 32773 100%, 32774 150%, 32775 200%, 32776 400%
        double zoom;
        QSize window;
    };
    const Case cases[] = {
        {32773, 1.0, {1400, 1000}}, {32773, 1.0, {760, 600}}, {32773, 1.0, {500, 300}},
        {32774, 1.5, {760, 600}},   {32775, 2.0, {760, 600}}, {32776, 4.0, {760, 600}},
        {32776, 4.0, {4000, 2200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.zoomCommand << " " << c.window.width() << "x" << c.window.height());
        view->OnCommand(c.zoomCommand);
        host.resize(c.window);
        QCoreApplication::processEvents();
        ASSERT_EQ(host.size(), c.window);
        const QRect slider = host.Slider()->geometry();
        EXPECT_EQ(slider, QRect(0, c.window.height() - 30, c.window.width(), 30));
        const QRect preview = host.PreviewRect();
        EXPECT_NEAR(preview.width(), display.width() * c.zoom, 1.0);
        EXPECT_NEAR(preview.height(), display.height() * c.zoom, 1.0);
        EXPECT_EQ(host.ZoomText(), QString::number(c.zoom * 100) + u'%');

        const QRect area(0, 25, c.window.width(), c.window.height() - 55);
        const QRect viewport = host.PreviewViewport();
        EXPECT_TRUE(area.contains(viewport));
        const bool wide = preview.width() > viewport.width();
        const bool tall = preview.height() > viewport.height();
        EXPECT_EQ(host.HorizontalScrollBar()->isVisible(), wide);
        EXPECT_EQ(host.VerticalScrollBar()->isVisible(), tall);
        for (const QScrollBar* bar : {host.HorizontalScrollBar(), host.VerticalScrollBar()})
            if (bar->isVisible()) {
                EXPECT_TRUE(area.contains(bar->geometry()));
                EXPECT_FALSE(viewport.intersects(bar->geometry()));
            }
        // Centred along a side where it fits, covering the viewport along one where it does not.
        if (wide)
            EXPECT_TRUE(preview.left() <= viewport.left() && preview.right() >= viewport.right());
        else
            EXPECT_LE(std::abs(preview.center().x() - viewport.center().x()), 1);
        if (tall)
            EXPECT_TRUE(preview.top() <= viewport.top() && preview.bottom() >= viewport.bottom());
        else
            EXPECT_LE(std::abs(preview.center().y() - viewport.center().y()), 1);
    }
}

// Three wheel steps from 100 % give 800 %, which the view shows at that size; the larger picture
// moves with the scroll bars, with the wheel while Shift is held, and by dragging it.
TEST_F(WidgetHostWithView, TheWheelZoomsTo800PercentAndThePictureScrollsAndPans)
{
    const QSize display = DisplaySize(host, *view);
    host.resize(760, 600);
    QCoreApplication::processEvents();
    // The point of the picture at the middle of the viewport, as a share of the picture's sides.
    const auto middle = [&] {
        const QRectF shown = host.PreviewRect();
        const QPointF at = QRectF(host.PreviewViewport()).center() - shown.topLeft();
        return QPointF(at.x() / shown.width(), at.y() / shown.height());
    };
    const QPointF middleBefore = middle();
    for (int i = 0; i < 3; ++i)
        Wheel(host, 1);
    EXPECT_EQ(view->Zoom(), 8.0);
    EXPECT_EQ(host.ZoomText(), QStringLiteral("800%"));
    EXPECT_NEAR(host.PreviewRect().width(), display.width() * 8, 1.0);
    QScrollBar* across = host.HorizontalScrollBar();
    QScrollBar* down = host.VerticalScrollBar();
    ASSERT_TRUE(across->isVisible() && down->isVisible());
    const QRect viewport = host.PreviewViewport();
    EXPECT_EQ(across->maximum(), host.PreviewRect().width() - viewport.width());
    EXPECT_EQ(down->maximum(), host.PreviewRect().height() - viewport.height());

    // Each zoom keeps the point at the middle of the viewport there, to half a pixel a step.
    EXPECT_NEAR(middle().x(), middleBefore.x(), 0.002);
    EXPECT_NEAR(middle().y(), middleBefore.y(), 0.002);

    across->setValue(0);
    down->setValue(0);
    EXPECT_EQ(host.PreviewRect().topLeft(), viewport.topLeft());

    Wheel(host, -2, Qt::ShiftModifier); // scrolls down, no zoom
    EXPECT_EQ(view->Zoom(), 8.0);
    EXPECT_EQ(down->value(), 120);
    EXPECT_EQ(host.PreviewRect().top(), viewport.top() - 120);

    // Dragged up and to the left by (100, 50): the picture follows the pointer.
    const QPoint from = viewport.center();
    QTest::mousePress(&host, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&host, from - QPoint(100, 50));
    QTest::mouseRelease(&host, Qt::LeftButton, Qt::NoModifier, from - QPoint(100, 50));
    EXPECT_EQ(across->value(), 100);
    EXPECT_EQ(down->value(), 170);
    EXPECT_EQ(host.PreviewRect().topLeft(), viewport.topLeft() - QPoint(100, 170));

    // Dragging never goes past the picture's edge.
    QTest::mousePress(&host, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(&host, from + QPoint(500, 500));
    QTest::mouseRelease(&host, Qt::LeftButton, Qt::NoModifier, from + QPoint(500, 500));
    EXPECT_EQ(host.PreviewRect().topLeft(), viewport.topLeft());
}

// Fit to Window fills the space with the picture's display shape, scaled up or down, with no scroll
// bars; a zoom chosen afterwards ends it.
TEST_F(WidgetHostWithView, FitToWindowFillsTheSpaceUntilAZoomIsChosen)
{
    const QSize display = DisplaySize(host, *view);
    view->OnCommand(32776);
    view->OnCommand(cmd::kZoomFit);
    EXPECT_TRUE(view->FitsPreview());
    for (const QSize window : {QSize(760, 600), QSize(2400, 900), QSize(400, 1200)}) {
        SCOPED_TRACE(testing::Message() << window.width() << "x" << window.height());
        host.resize(window);
        QCoreApplication::processEvents();
        const QRect area(0, 25, window.width(), window.height() - 55);
        const QRect preview = host.PreviewRect();
        EXPECT_TRUE(area.contains(preview));
        EXPECT_TRUE(preview.width() == area.width() || preview.height() == area.height());
        EXPECT_NEAR(static_cast<double>(preview.width()) / preview.height(),
                    static_cast<double>(display.width()) / display.height(), 0.01);
        EXPECT_FALSE(host.HorizontalScrollBar()->isVisible());
        EXPECT_FALSE(host.VerticalScrollBar()->isVisible());
        const int percent = qRound(100.0 * preview.height() / display.height());
        EXPECT_EQ(host.ZoomText(), QStringLiteral("Fit %1%").arg(percent));
    }
    CCmdUI fit;
    fit.id = cmd::kZoomFit;
    view->OnUpdateCommand(fit);
    EXPECT_TRUE(fit.checked);
    CCmdUI item;
    item.id = 32776;
    view->OnUpdateCommand(item);
    EXPECT_FALSE(item.checked) << "no zoom item is in effect";

    view->OnCommand(32773);
    EXPECT_FALSE(view->FitsPreview());
    host.resize(760, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(host.PreviewRect().size(), display);
}

// The preview shows a 16:9 source 16:9 wide, as its output files record it, not as its 720x480
// stored pixels.
TEST_F(WidgetHostWithView, AWideSourceShowsAtItsDisplayShape)
{
    ASSERT_EQ(view->OpenSource(WFixture("wide.mpg")), 0);
    ASSERT_EQ(view->Decoder().GetAspectText(), L"16:9");
    const QSize display = DisplaySize(host, *view);
    EXPECT_EQ(display.height(), 480);
    EXPECT_NEAR(display.width(), 480 * 16 / 9.0, 1.0);
}

TEST_F(WidgetHostWithView, LuminanceSlidersFilterThePictureWhileTheDialogIsOpen)
{
    int gammaWhileOpen = 0;
    WithNextModal<CLumiDlg>([&](CLumiDlg& dialog) {
        dialog.Form()->gammaSlider->setValue(128);
        gammaWhileOpen = view->Filter().GetGamma();
        QTest::mouseClick(dialog.Form()->cancelButton, Qt::LeftButton);
    });
    view->OnCommand(cmd::kLuminance);
    EXPECT_EQ(gammaWhileOpen, 128);
    // Cancel keeps the last values sent.
    EXPECT_EQ(view->Filter().GetGamma(), 128);
}

TEST_F(WidgetHostWithView, SettingRunsTheOutputSettingsDialogOnTheDocumentsRecord)
{
    const QString ini = QString::fromStdString(SettingIniPath());
    const bool iniExisted = QFile::exists(ini);
    doc.m_info.m_nQuality = 50;
    WithNextModal<CHOZON>([](CHOZON& dialog) {
        TypeInto(dialog.Form()->qualityEdit, QStringLiteral("250"));
        QTest::mouseClick(dialog.Form()->cancelButton, Qt::LeftButton);
    });
    view->OnCommand(cmd::kSetting);
    EXPECT_EQ(doc.m_info.m_nQuality, 50);

    WithNextModal<CHOZON>([](CHOZON& dialog) {
        TypeInto(dialog.Form()->qualityEdit, QStringLiteral("0"));
        QTest::mouseClick(dialog.Form()->okButton, Qt::LeftButton);
    });
    view->OnCommand(cmd::kSetting);
    EXPECT_EQ(doc.m_info.m_nQuality, 1);
    EXPECT_EQ(doc.m_info.m_strHozon, (temp / "out").wstring());
    if (!iniExisted)
        QFile::remove(ini);
}

TEST_F(WidgetHostWithView, TheInformationWindowShowsTheSourceAndItsTrackChoiceReachesTheDecoder)
{
    view->OnCommand(cmd::kFileInfo);
    CInfoMPGDlg* window = host.InfoWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Form()->typeField->text(), QStringLiteral("MPEG-2"));
    EXPECT_EQ(window->Form()->widthField->text(), QStringLiteral("720 pixels"));
    ASSERT_GE(window->TrackCombo()->count(), 2);
    EXPECT_EQ(window->TrackCombo()->currentIndex(), view->Decoder().GetAudioTrack());

    window->TrackCombo()->setCurrentIndex(1);
    EXPECT_EQ(view->Decoder().GetAudioTrack(), 1);

    QTest::mouseClick(window->Form()->okButton, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.InfoWindow(), nullptr);
}

// While an audio extraction runs the whole information window takes no input: neither the track
// (the decoder writes it) nor its close button; afterwards it does again.
TEST_F(WidgetHostWithView, TheInformationWindowTakesNoInputWhileAnExtractionRuns)
{
    view->OnCommand(cmd::kFileInfo);
    QPointer<CInfoMPGDlg> window = host.InfoWindow();
    ASSERT_FALSE(window.isNull());
    const int track = view->Decoder().GetAudioTrack();
    WithNextModal<CExtraTypeDlg>([](CExtraTypeDlg& dialog) {
        QTest::mouseClick(dialog.Form()->originalRadio, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseClick(dialog.Form()->okButton, Qt::LeftButton);
    });
    bool seen = false;
    bool enabledDuring = true;
    QTimer during;
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (seen || !doc.m_bExtracting || window.isNull())
            return;
        seen = true;
        enabledDuring = window->isEnabled();
        QTest::keyClick(window->TrackCombo(), Qt::Key_Down);
        QTest::mouseClick(window->Form()->okButton, Qt::LeftButton);
        view->OnStop();
    });
    during.start(0);
    view->OnCommand(cmd::kExtractAudio);
    during.stop();
    ASSERT_TRUE(seen) << "the extraction served no events";
    EXPECT_FALSE(enabledDuring);
    EXPECT_EQ(view->Decoder().GetAudioTrack(), track);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull()) << "closed during the extraction";
    EXPECT_EQ(host.InfoWindow(), window.data());
    EXPECT_TRUE(window->isEnabled());
}

} // namespace
