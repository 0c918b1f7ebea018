// The enabling and tick rules of the view's commands as functions of the controller's state, for
// the combinations a real stream reaches only with effort (positions around the range bounds, zoom
// factors off the menu), and the context menus 140 and 141.
#include "CommandIds.h"
#include "FrameTables.h"
#include "ViewCommandRules.h"
#include "VistrelDoc.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

CCmdUI Query(const ViewCommandState& s, int id)
{
    CCmdUI ui;
    ui.id = id;
    EXPECT_TRUE(ViewCommandUI(s, ui)) << id;
    return ui;
}

ViewCommandState OpenStopped()
{
    ViewCommandState s;
    s.sourceOpen = true;
    s.state = kStateStopped;
    return s;
}

TEST(RangeRules, StartAndEndFramesFollowThePositionAgainstTheBounds)
{
    struct Case {
        bool range;
        std::uint64_t pos;
        int state;
        bool setStart; // 32800: pos < end
        bool setEnd;   // 32801: start < pos
    };
    // Range 2048 .. 8192.
    const Case cases[] = {
        {true, 0, kStateStopped, true, false},      {true, 2048, kStateStopped, true, false},
        {true, 4096, kStateStopped, true, true},    {true, 8191, kStateStopped, true, true},
        {true, 8192, kStateStopped, false, true},   {true, 10240, kStateStopped, false, true},
        {false, 4096, kStateStopped, false, false}, {true, 4096, kStatePaused, false, false},
        {true, 4096, kStateRunning, false, false},  {true, ~0ULL, kStateStopped, false, true},
    };
    for (const Case& c : cases) {
        ViewCommandState s = OpenStopped();
        s.range = c.range;
        s.state = c.state;
        s.pos = c.pos;
        s.rangeStart = 2048;
        s.rangeEnd = 8192;
        SCOPED_TRACE(::testing::Message() << "pos " << c.pos << " range " << c.range << " state " << c.state);
        EXPECT_EQ(Query(s, cmd::kRangeSetStart).enabled, c.setStart);
        EXPECT_EQ(Query(s, cmd::kRangeSetEnd).enabled, c.setEnd);
        const bool moves = c.range && c.state == kStateStopped;
        for (int id : {cmd::kRangeWhole, cmd::kRangeToStart, cmd::kRangeToEnd})
            EXPECT_EQ(Query(s, id).enabled, moves) << id;
        EXPECT_EQ(Query(s, cmd::kRangeOn).checked, c.range);
    }
}

TEST(ZoomRules, AnItemIsTickedOnlyForItsExactFactor)
{
    const struct {
        double zoom;
        int ticked; // 0: none
    } cases[] = {{0.25, 32771}, {0.5, 32772}, {1.0, 32773}, {1.5, 32774},  {2.0, 32775},
                 {4.0, 32776},  {8.0, 0},     {0.125, 0},   {1.0000001, 0}};
    for (const auto& c : cases) {
        ViewCommandState s;
        s.zoom = c.zoom;
        for (bool fit : {false, true}) {
            // Fitted to the window, the preview shows at no item's factor.
            s.fitPreview = fit;
            for (int id = cmd::kZoomFirst; id <= cmd::kZoomLast; ++id) {
                const CCmdUI ui = Query(s, id);
                EXPECT_TRUE(ui.enabled);
                EXPECT_EQ(ui.checked, !fit && id == c.ticked) << "zoom " << c.zoom << " item " << id;
            }
            EXPECT_EQ(Query(s, cmd::kZoomFit).checked, fit);
        }
    }
}

TEST(FilterRules, LuminanceIsLockedOnlyWhileARunWritesOutputs)
{
    const struct {
        bool open;
        int state;
        bool anyOutput;
        bool enabled;
    } cases[] = {
        {false, kStateStopped, false, false}, {true, kStateStopped, true, true},
        {true, kStateRunning, false, true},   {true, kStateRunning, true, false},
        {true, kStatePaused, true, true},     {true, kStateStepOne, true, true},
    };
    for (const auto& c : cases) {
        ViewCommandState s;
        s.sourceOpen = c.open;
        s.state = c.state;
        s.anyOutput = c.anyOutput;
        EXPECT_EQ(Query(s, cmd::kLuminance).enabled, c.enabled) << c.state << " " << c.anyOutput;
    }
}

TEST(FilterRules, ClippingIsLockedWhileARunThatWritesOutputsIsOnTheStack)
{
    const struct {
        bool open;
        int state;
        bool anyOutput;
        bool outputRun;
        bool enabled;
    } cases[] = {
        {false, kStateStopped, false, false, false}, {true, kStateStopped, true, false, true},
        {true, kStateRunning, false, false, true},   {true, kStatePaused, false, false, true},
        {true, kStateRunning, true, true, false},    {true, kStatePaused, true, true, false},
        {true, kStateStepOne, true, true, false},    {true, kStateStopped, true, true, false},
    };
    for (const auto& c : cases) {
        ViewCommandState s;
        s.sourceOpen = c.open;
        s.state = c.state;
        s.anyOutput = c.anyOutput;
        s.runOnStack = c.outputRun;
        s.outputRun = c.outputRun;
        EXPECT_EQ(Query(s, cmd::kClipResize).enabled, c.enabled) << c.state << " " << c.outputRun;
    }
    ViewCommandState s = OpenStopped();
    EXPECT_FALSE(Query(s, cmd::kClipResize).checked);
    s.outputDiffers = true;
    EXPECT_TRUE(Query(s, cmd::kClipResize).checked);
}

TEST(TrackRules, TicksFollowTheDecodersTrackAndExtractionLocksThem)
{
    for (int track : {0, 3, 7, 100}) {
        for (bool extracting : {false, true}) {
            ViewCommandState s = OpenStopped();
            s.audioTrack = track;
            s.extracting = extracting;
            for (int id = cmd::kTrackFirst; id <= cmd::kTrackLast; ++id) {
                const CCmdUI ui = Query(s, id);
                EXPECT_EQ(ui.enabled, !extracting);
                EXPECT_EQ(ui.checked, id - cmd::kTrackFirst == track);
            }
            const CCmdUI none = Query(s, cmd::kTrackNone);
            EXPECT_EQ(none.enabled, !extracting);
            EXPECT_EQ(none.checked, track == 100);
        }
    }
}

TEST(ViewRules, CommandsOfOtherTargetsAreNotTheViews)
{
    for (int id : {cmd::kOutAVI, cmd::kPreviewAll, cmd::kExit, cmd::kAbout, cmd::kPriorityHigh}) {
        CCmdUI ui;
        ui.id = id;
        EXPECT_FALSE(ViewCommandUI(OpenStopped(), ui)) << id;
    }
}

std::set<int> Ids(const std::vector<CMenuNode>& nodes)
{
    std::set<int> ids;
    for (const CMenuNode& node : nodes) {
        if (node.kind == CMenuNode::Kind::Item)
            ids.insert(node.id);
        const std::set<int> inner = Ids(node.children);
        ids.insert(inner.begin(), inner.end());
    }
    return ids;
}

TEST(ContextMenus, PictureAndSliderPopupsInBothLanguages)
{
    const std::set<int> picture = {32771, 32772, 32773, 32774, 32775, 32776, 32761,
                                   32762, 32763, 32764, 32765, 32766, 32811, 32810,
                                   32809, 32791, 32792, 57601, 57634, 57603, 57665};
    const std::set<int> slider = {32802, 32800, 32801, 32805, 32803, 32804};
    for (int menuId : {140, 141}) {
        const std::vector<CMenuNode> menu = LoadMenuResource(menuId);
        ASSERT_EQ(menu.size(), 2u) << menuId;
        EXPECT_EQ(Ids(menu[0].children), picture) << menuId;
        EXPECT_EQ(Ids(menu[1].children), slider) << menuId;
    }
}

TEST(OpenRules, OpeningAndBatchesWaitForStoppedWithNoRunOnTheStack)
{
    const struct {
        int state;
        bool runOnStack;
        bool open;
        bool batch;
    } cases[] = {
        {kStateStopped, false, true, true},  {kStateStopped, true, false, false},
        {kStateRunning, true, false, true},  {kStatePaused, true, false, false},
        {kStateStepOne, true, false, false},
    };
    for (const auto& c : cases) {
        ViewCommandState s;
        s.state = c.state;
        s.runOnStack = c.runOnStack;
        EXPECT_EQ(Query(s, cmd::kOpen).enabled, c.open) << c.state << " " << c.runOnStack;
        EXPECT_EQ(Query(s, cmd::kOpenByList).enabled, c.open) << c.state << " " << c.runOnStack;
        EXPECT_EQ(Query(s, cmd::kBatEncode).enabled, c.batch) << c.state << " " << c.runOnStack;
    }
}

} // namespace
