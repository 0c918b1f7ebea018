// Error texts, captions and the report: its two ways out and the two-pass switches.
#include "ErrorReport.h"
#include "ErrorText.h"
#include "Fakes.h"
#include "QtPrinters.h"
#include "ScopedLang.h"
#include "VistrelDoc.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace
{

// The cases show the zero padding is to four characters with a minus sign counted inside the
// width, so -4 gives "-004", and that a longer number such as 12345 is kept whole rather than cut.
TEST(ErrorText, CaptionsFormatTheNumberInFourPlaces)
{
    const std::pair<int, const char*> cases[] = {
        {501, "Error.No.0501"}, {-4, "Error.No.-004"}, {12345, "Error.No.12345"}, {7, "Error.No.0007"}};
    for (const auto& [number, caption] : cases)
        EXPECT_EQ(ErrorCaption(number), QString::fromLatin1(caption)) << number;
}

// A null japanese means the case checks only the English text.
struct TextCase {
    int number;
    const char* japanese;
    const char* english;
};

TEST(ErrorText, TextsByTheLanguageRule)
{
    // 12345 and -7 are not in the table, so both fall back to "Other Errors" in each language.
    const TextCase cases[] = {
        {-4, "例外発生。メモリ不足。出力先にファイルが作成できない等",
         "Exception generation. Memory shortage. The file cannot be made at the output destination. etc..."},
        {501, "メモリが不足しています。", "Memory shortage"},
        {502, "出力エラー", "Output error"},
        {800, "MPEG2ソースからデコードされた音声データサイズがゼロ以下です。デコードに失敗した模様",
         "Audio data size decoded from MPEG2 is 0 or less. It seems Decoding failure."},
        {6001, "ファイルをオープンできません。", "The file doesn't open."},
        {103, nullptr, "Preservation error \n or cancellation \n or the output path is bad."},
        {1006, nullptr, "There is no Video-Stream \n or Is this file DV-Format?"},
        {6004, nullptr, "It is not WAV."}, // ids 43213/43214, out of the number order
        {7001, "プロジェクトファイルに使えない値があります:",
         "The project file holds a value that cannot be used:"},
        {12345, "その他のエラー", "Other Errors"},
        {-7, "その他のエラー", "Other Errors"},
    };
    // The inner block ends the English ScopedLang before the Japanese one is made, so the two are
    // never alive together in this loop.
    for (const TextCase& c : cases) {
        {
            ScopedLang lang(false);
            EXPECT_EQ(GetErrorText(c.number), QString::fromUtf8(c.english)) << c.number;
        }
        // Cases without a Japanese text skip the Japanese check.
        if (c.japanese) {
            ScopedLang lang(true);
            EXPECT_EQ(GetErrorText(c.number), QString::fromUtf8(c.japanese)) << c.number;
        }
    }
}

// An odd id that is not kOtherErrorsJpId shows that no tabled number falls back to the shared
// "Other Errors" pair; 114 is the number of entries the table must hold.
TEST(ErrorText, EveryNumberOfTheTableHasItsOwnPair)
{
    const std::vector<int> numbers = ErrorNumbers();
    EXPECT_EQ(numbers.size(), 114u);
    for (int number : numbers) {
        const int id = ErrorTextId(number);
        EXPECT_EQ(id % 2, 1) << number;
        EXPECT_NE(id, kOtherErrorsJpId) << number;
        // Here both ScopedLang objects live to the end of the iteration; the Japanese one is made
        // second.
        ScopedLang english(false);
        EXPECT_FALSE(GetErrorText(number).isEmpty()) << number;
        ScopedLang japanese(true);
        EXPECT_FALSE(GetErrorText(number).isEmpty()) << number;
    }
}

// A name added to ErrorNumbers.h without a table entry would be reported as "Other Errors".
TEST(ErrorText, TheTableHoldsExactlyTheNamedNumbers)
{
    std::ifstream header(VISTREL_ERROR_NUMBERS_HEADER);
    ASSERT_TRUE(header) << VISTREL_ERROR_NUMBERS_HEADER;
    // Captures the constant's name and its possibly negative value from each one-line declaration
    // in the header.
    const std::regex declaration(R"(inline constexpr int (k\w+) = (-?\d+);)");
    std::map<int, std::string> names;
    for (std::string line; std::getline(header, line);) {
        std::smatch m;
        if (std::regex_search(line, m, declaration)) {
            // The map is keyed by value, so emplace fails, and the check reports it, when two
            // names share one number.
            EXPECT_TRUE(names.emplace(std::stoi(m[2]), m[1]).second) << m[1] << " repeats a number";
        }
    }
    // at() throws if either value is missing from the header. These two are dropped because they
    // carry no text, as SuccessAndCancelHaveNoText checks.
    ASSERT_EQ(names.at(kNoError), "kNoError");
    ASSERT_EQ(names.at(kErrorCancelled), "kErrorCancelled");
    names.erase(kNoError);
    names.erase(kErrorCancelled);

    const std::vector<int> numbers = ErrorNumbers();
    const std::set<int> table(numbers.begin(), numbers.end());
    // Both directions are checked: every named number has a text, and every tabled number has a
    // name.
    for (const auto& [number, name] : names)
        EXPECT_EQ(table.count(number), 1u) << name << " has no text";
    for (int number : table)
        EXPECT_EQ(names.count(number), 1u) << number << " has no name";
}

TEST(ErrorText, SuccessAndCancelHaveNoText)
{
    EXPECT_TRUE(GetErrorText(0).isEmpty());
    EXPECT_TRUE(GetErrorText(kErrorCancelled).isEmpty());
}

// Each test gets English texts, a fresh document and a fake host that records boxes, log lines and
// info-window closes.
class ReportErrorTest : public ::testing::Test
{
  protected:
    ScopedLang lang{false};
    CVistrelDoc doc;
    FakeReportHost host;
};

// Neither kErrorCancelled nor 0 may stop the engine, touch a two-pass switch, close the info
// window or report anything.
TEST_F(ReportErrorTest, CancelShowsNothingAndChangesNothing)
{
    doc.m_nState = kStateRunning;
    doc.m_info.m_wmv.twoPass = 1;
    ReportError(kErrorCancelled, doc, host);
    ReportError(0, doc, host);
    EXPECT_EQ(doc.m_nState, kStateRunning);
    EXPECT_EQ(doc.m_info.m_wmv.twoPass, 1);
    EXPECT_EQ(host.infoClosed, 0);
    EXPECT_TRUE(host.lines.isEmpty());
    EXPECT_TRUE(host.boxes.isEmpty());
}

// With no batch number set, the report is one box whose recorded string is the caption, a bar, the
// caption again, a blank line and the text. The paused engine is set to stopped.
TEST_F(ReportErrorTest, InteractivelyOneBoxStopsTheEngine)
{
    doc.m_nState = kStatePaused;
    ReportError(501, doc, host);
    EXPECT_EQ(host.boxes, QStringList{QStringLiteral("Error.No.0501|Error.No.0501\n\nMemory shortage")});
    EXPECT_TRUE(host.lines.isEmpty());
    EXPECT_EQ(doc.m_nState, kStateStopped);
    EXPECT_EQ(host.infoClosed, 1);
}

// A batch number makes the report go to the log instead. The lines are "Bat No." with four digits
// and a trailing space, the project path, the caption joined to the text by " - ", and an empty
// line.
TEST_F(ReportErrorTest, InABatchFourLogLinesAndNoBox)
{
    host.batchNo = 3;
    host.projectPath = QStringLiteral("/projects/0002_b.ini");
    doc.m_nState = kStateRunning;
    ReportError(12345, doc, host);
    EXPECT_EQ(host.lines, (QStringList{QStringLiteral("Bat No.0003 "), QStringLiteral("/projects/0002_b.ini"),
                                       QStringLiteral("Error.No.12345 - Other Errors"), QString()}));
    EXPECT_TRUE(host.boxes.isEmpty());
    EXPECT_EQ(doc.m_nState, kStateStopped);
}

// The detail follows the text on a new line in the box but after a space on the log line. Setting
// batchNo to 1 moves the second report from a box to the log.
TEST_F(ReportErrorTest, ADetailFollowsTheTextInTheBoxAndOnTheLogLine)
{
    ReportError(kErrProjectValue, doc, host, QStringLiteral("DST_WIDTH=-16"));
    EXPECT_EQ(host.boxes,
              QStringList{QStringLiteral("Error.No.7001|Error.No.7001\n\nThe project file holds a "
                                         "value that cannot be used:\nDST_WIDTH=-16")});
    host.batchNo = 1;
    ReportError(kErrProjectValue, doc, host, QStringLiteral("CLIP_RIGHT=900"));
    ASSERT_EQ(host.lines.size(), 4);
    EXPECT_EQ(host.lines[2], QStringLiteral("Error.No.7001 - The project file holds a value that cannot be "
                                            "used: CLIP_RIGHT=900"));
}

// One row of the two-pass table: an error number, whether audio is being extracted, and the WMV
// and WMA switch values after and before.
struct TwoPassCase {
    int number;
    bool extracting;
    int wmvAfter; // both switches start at the other value where the case changes one
    int wmaAfter;
    int wmvBefore;
    int wmaBefore;
};

class TwoPassSwitches : public ::testing::TestWithParam<TwoPassCase>
{
};

// Names each parameter in gtest output by its number and mode instead of its raw bytes.
void PrintTo(const TwoPassCase& c, std::ostream* os)
{
    *os << c.number << (c.extracting ? " while extracting" : " while playing");
}

TEST_P(TwoPassSwitches, AdjustTheRightRecord)
{
    const TwoPassCase& c = GetParam();
    ScopedLang lang(false);
    CVistrelDoc doc;
    FakeReportHost host;
    doc.m_bExtracting = c.extracting ? TRUE : FALSE;
    doc.m_info.m_wmv.twoPass = c.wmvBefore;
    doc.m_audioInfo.m_nWma2Pass = c.wmaBefore;
    ReportError(c.number, doc, host);
    EXPECT_EQ(doc.m_info.m_wmv.twoPass, c.wmvAfter);
    EXPECT_EQ(doc.m_audioInfo.m_nWma2Pass, c.wmaAfter);
}

// While playing, 814 sets the WMV switch from 0 to 1, and 810 and 3005 clear it from 1. While
// extracting, 814 sets the WMA switch from 0 to 1 and 810 clears it. 3005 while extracting, 501
// and -2 leave both switches as they were.
INSTANTIATE_TEST_SUITE_P(
    Cases, TwoPassSwitches,
    ::testing::Values(TwoPassCase{814, false, 1, 0, 0, 0}, TwoPassCase{810, false, 0, 1, 1, 1},
                      TwoPassCase{3005, false, 0, 1, 1, 1}, TwoPassCase{814, true, 0, 1, 0, 0},
                      TwoPassCase{810, true, 1, 0, 1, 1}, TwoPassCase{3005, true, 1, 1, 1, 1},
                      TwoPassCase{501, false, 1, 1, 1, 1}, TwoPassCase{-2, false, 0, 0, 0, 0}));

} // namespace
