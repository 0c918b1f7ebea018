// The file-information window, the track commands and the unfiltered-picture window through the
// controller with the headless host.
#include "EngineHarness.h"

#include "CommandIds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{

// The subtitle choice lists none and each stream; a change in the window reaches the decoder and the
// settings, and the window shows it back.
TEST(InfoWindow, ListsTheSubtitleStreamsAndPassesTheChoiceOn)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("conf/subtitles.mpg"), 0);
    h.view->OnCommand(cmd::kFileInfo);
    const InfoWindowContent& info = h.host.info;
    ASSERT_EQ(info.subtitles.size(), 3u);
    EXPECT_EQ(info.subtitles[1], L"DVD subtitle 0x20");
    EXPECT_EQ(info.subtitles[2], L"DVD subtitle 0x21");
    EXPECT_EQ(info.subtitle.subtitle, -1);

    h.host.infoSubtitle = InfoSubtitleChoice{1, 1, true};
    h.view->OnCommand(cmd::kInfoSubtitleChanged);
    EXPECT_EQ(h.view->Decoder().GetSubtitle(), 1);
    EXPECT_EQ(h.doc->m_info.m_nSubMode, 1);
    EXPECT_EQ(h.doc->m_info.m_nSubForced, 1);
    EXPECT_EQ(info.subtitle.subtitle, 1);
    EXPECT_EQ(info.subtitle.mode, 1);
    EXPECT_TRUE(info.subtitle.forcedOnly);

    h.host.infoSubtitle = InfoSubtitleChoice{};
    h.view->OnCommand(cmd::kInfoSubtitleChanged);
    EXPECT_EQ(h.view->Decoder().GetSubtitle(), PICTRIX_SUBTITLE_NONE);
    EXPECT_EQ(h.doc->m_info.m_nSubForced, 0);

    ASSERT_EQ(h.Open("wide.mpg"), 0);
    EXPECT_EQ(h.host.info.subtitles.size(), 1u) << "none only";
}

bool Ticked(CVistrelView& view, int id)
{
    CCmdUI ui;
    ui.id = id;
    view.OnUpdateCommand(ui);
    return ui.checked;
}

TEST(InfoWindow, ShowsTheStreamAndItsTracksAndUnticksWhenItClosesItself)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    h.view->OnCommand(cmd::kFileInfo);
    ASSERT_TRUE(h.host.infoOpen);
    EXPECT_TRUE(Ticked(*h.view, cmd::kFileInfo));
    const InfoWindowContent& info = h.host.info;
    ASSERT_GE(info.texts.size(), 6u);
    EXPECT_EQ(info.texts[0], L"MPEG-2");
    EXPECT_EQ(info.texts[1], L"720 pixels");
    EXPECT_EQ(info.texts[2], L"480 pixels");
    wchar_t kbps[32];
    std::swprintf(kbps, 32, L"%d kbps", h.view->Decoder().GetBitRate() * 400 / 1000);
    EXPECT_EQ(info.texts[3], kbps);
    EXPECT_EQ(info.texts[4], L"29.970 fps");
    EXPECT_EQ(info.texts[5], h.view->Decoder().GetAspectText());
    ASSERT_EQ(info.tracks.size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(info.tracks[i],
                  L"No." + std::to_wstring(i + 1) + L" : " + h.view->Decoder().GetTrackText(i));
    EXPECT_EQ(info.selectedTrack, 0);
    EXPECT_TRUE(info.enabled);
    EXPECT_EQ(h.doc->m_arrFileInfo[1], L"720 pixels");

    // Every run refreshes it.
    const int fills = h.host.infoFills;
    h.view->OnCommand(cmd::kNextIFrame);
    EXPECT_EQ(h.host.infoFills, fills + 1);

    // Its own close button sends the command that opened it.
    h.view->OnCommand(cmd::kFileInfo);
    EXPECT_FALSE(h.host.infoOpen);
    EXPECT_FALSE(Ticked(*h.view, cmd::kFileInfo));
    const int closedFills = h.host.infoFills;
    h.view->OnCommand(cmd::kNextIFrame);
    EXPECT_EQ(h.host.infoFills, closedFills) << "a closed window is not filled";
}

// A copy of a stream whose sequence headers and extensions declare the largest bit rate they can
// hold: 2^30 - 1 units of 400 bit/s.
fs::path WithLargestBitRate(const fs::path& folder, const std::string& fixture)
{
    std::ifstream in(Fixture(fixture), std::ios::binary);
    std::vector<unsigned char> d{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (std::size_t i = 0; i + 12 <= d.size(); ++i) {
        if (d[i] != 0 || d[i + 1] != 0 || d[i + 2] != 1)
            continue;
        if (d[i + 3] == 0xB3) { // 18 bits of rate, then a marker bit
            d[i + 8] = 0xFF;
            d[i + 9] = 0xFF;
            d[i + 10] |= 0xE0;
        } else if (d[i + 3] == 0xB5 && (d[i + 4] >> 4) == 1) { // 12 more bits of rate, then a marker bit
            d[i + 6] |= 0x1F;
            d[i + 7] = 0xFF;
        }
    }
    const fs::path path = folder / "fast.mpg";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(d.data()), d.size());
    return path;
}

TEST(InfoWindow, ShowsABitRatePastTheRangeOfInt)
{
    EngineHarness h;
    ASSERT_EQ(h.Open(WithLargestBitRate(h.temp.Path(), "noaudio.mpg").string()), 0);
    ASSERT_EQ(h.view->Decoder().GetBitRate(), (1 << 30) - 1);
    h.view->OnCommand(cmd::kFileInfo);
    ASSERT_GE(h.host.info.texts.size(), 4u);
    EXPECT_EQ(h.host.info.texts[3], L"429496729 kbps");
}

TEST(Tracks, MenuAndComboBoxChooseTheDecodersTrack)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    h.view->OnCommand(cmd::kFileInfo);
    h.view->OnCommand(32820);
    EXPECT_EQ(h.view->Decoder().GetAudioTrack(), 2);
    EXPECT_TRUE(Ticked(*h.view, 32820));
    EXPECT_FALSE(Ticked(*h.view, 32818));
    EXPECT_EQ(h.host.info.selectedTrack, 2);

    h.view->OnCommand(cmd::kTrackNone);
    EXPECT_EQ(h.view->Decoder().GetAudioTrack(), 100);
    EXPECT_TRUE(Ticked(*h.view, cmd::kTrackNone));
    EXPECT_EQ(h.host.info.selectedTrack, -1) << "no track selects nothing";

    h.host.infoTrack = 1;
    h.view->OnCommand(cmd::kInfoTrackChanged);
    EXPECT_EQ(h.view->Decoder().GetAudioTrack(), 1);
    EXPECT_TRUE(Ticked(*h.view, 32819));
}

// A transport stream with two programmes: the window lists their numbers, and choosing one opens
// the same file again with that programme's pictures and sound.
TEST(InfoWindow, ProgrammeChoiceOpensTheSourceAgainWithThatProgramme)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("conf/ts/two.ts"), 0);
    h.view->OnCommand(cmd::kFileInfo);
    const InfoWindowContent& info = h.host.info;
    EXPECT_EQ(info.programmes, (std::vector<std::wstring>{L"1", L"2"}));
    EXPECT_EQ(info.selectedProgramme, 0);
    EXPECT_EQ(info.texts[1], L"352 pixels");
    EXPECT_EQ(info.tracks[0], L"No.1 : MPEG Audio 2ch 48000Hz 224kbps");

    h.host.infoProgramme = 1;
    h.view->OnCommand(cmd::kInfoProgrammeChanged);
    EXPECT_EQ(h.view->Decoder().GetProgramme(), 2);
    EXPECT_EQ(info.selectedProgramme, 1);
    EXPECT_EQ(info.texts[1], L"720 pixels");
    EXPECT_EQ(info.tracks[0], L"No.1 : AC-3 2ch 48000Hz 192kbps");
    EXPECT_EQ(info.tracks[1], L"No.2 : ") << "the other programme's sound is no track";
    EXPECT_TRUE(h.host.errorBoxes.empty());

    // A program stream is one programme.
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    h.view->FillInfoDialog();
    EXPECT_EQ(info.programmes, (std::vector<std::wstring>{L"0"}));
}

// Packets lost on the way are counted as they are read, and the window shows the count.
TEST(InfoWindow, ShowsTheDamagedPacketsRead)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("conf/ts/lost.ts"), 0);
    h.view->OnCommand(cmd::kFileInfo);
    h.Play();
    const int damaged = h.view->Decoder().GetDamagedCount();
    EXPECT_GT(damaged, 0);
    EXPECT_EQ(h.host.info.texts[6], std::to_wstring(damaged));

    ASSERT_EQ(h.Open("conf/ts/ac3.ts"), 0);
    h.Play();
    h.view->FillInfoDialog();
    EXPECT_EQ(h.host.info.texts[6], L"0");
}

TEST(UnfilteredWindow, OpenedWhilePausedShowsTheDecodedPictureAtItsOwnSize)
{
    EngineHarness h;
    ASSERT_EQ(h.Open("dvd/whole.vob"), 0);
    h.view->OnCommand(cmd::kInterlaceDouble); // the filtered picture differs from the decoded one
    int pumps = 0;
    int paintsWhilePlaying = 0;
    h.host.onPump = [&] {
        ++pumps;
        if (pumps == 3) {
            h.view->OnPause();
            return;
        }
        if (pumps == 4) {
            ASSERT_EQ(h.doc->m_nState, kStatePaused);
            h.view->OnCommand(cmd::kFormerPicture);
            ASSERT_TRUE(h.host.unfilteredOpen);
            EXPECT_TRUE(Ticked(*h.view, cmd::kFormerPicture));
            EXPECT_EQ(h.host.unfilteredBits, h.view->Decoder().GetFrameBits());
            EXPECT_NE(h.host.unfilteredBits, h.view->PreviewBits());
            EXPECT_EQ(h.host.unfilteredPicture.biWidth, 720);
            EXPECT_EQ(h.host.unfilteredPicture.biHeight, 480);
            h.view->OnPause();
            return;
        }
        if (pumps == 8) {
            paintsWhilePlaying = h.host.unfilteredPaints;
            h.view->OnStop();
        }
    };
    h.Play();
    h.host.onPump = nullptr;
    EXPECT_GE(paintsWhilePlaying, 3) << "repainted for every picture after it opened";

    // The window's close button sends 61449, which releases it.
    h.view->OnCommand(cmd::kUnfilteredClosed);
    EXPECT_FALSE(h.host.unfilteredOpen);
    EXPECT_FALSE(Ticked(*h.view, cmd::kFormerPicture));

    h.view->OnCommand(cmd::kFormerPicture);
    h.view->CloseSource();
    EXPECT_FALSE(h.host.unfilteredOpen) << "closing the source closes it";
}

} // namespace
