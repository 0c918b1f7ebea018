// The language rule, the string files and the table built from them.
#include "Lang.h"
#include "ScopedLang.h"
#include "StringTable.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace
{

struct LangCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    bool japanese;
};

void PrintTo(const LangCase& c, std::ostream* os)
{
    *os << "LC_ALL=" << (c.lcAll ? c.lcAll : "-") << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "-")
        << " LANG=" << (c.lang ? c.lang : "-");
}

class LanguageRule : public ::testing::TestWithParam<LangCase>
{
};

TEST_P(LanguageRule, FirstSetVariableDecides)
{
    const LangCase& c = GetParam();
    ScopedLang lang(c.lcAll, c.lcMessages, c.lang);
    EXPECT_EQ(IsJapanese() != FALSE, c.japanese);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageRule,
    ::testing::Values(
        LangCase{nullptr, nullptr, nullptr, false}, LangCase{nullptr, nullptr, "ja_JP.UTF-8", true},
        LangCase{nullptr, nullptr, "en_US.UTF-8", false}, LangCase{"ja_JP.UTF-8", nullptr, "C", true},
        LangCase{"C", nullptr, "ja_JP.UTF-8", false}, // LC_ALL set: LANG is not asked
        LangCase{"", "ja", "en_US.UTF-8", true},      // an empty variable counts as unset
        LangCase{nullptr, "en_GB", "ja_JP", false}, LangCase{nullptr, nullptr, "jp_JP", false}));

TEST(LoadLangString, PicksByTheLanguageAskedAfreshEachTime)
{
    {
        ScopedLang lang(true);
        EXPECT_EQ(LoadLangString(43069, 43070), QStringLiteral(" 標準"));
        EXPECT_EQ(LoadLangString(43071, 43072), QStringLiteral("カスタマイズ"));
    }
    {
        ScopedLang lang(false);
        EXPECT_EQ(LoadLangString(43069, 43070), QStringLiteral("Default"));
        EXPECT_EQ(LoadLangString(43071, 43072), QStringLiteral(" Customize"));
    }
    EXPECT_TRUE(LoadTableString(1).isEmpty());
}

TEST(StringFiles, EveryIdOnceAndEveryPairComplete)
{
    CStringTable table;
    table.AddResourceFolder(QStringLiteral(":/strings"));
    EXPECT_TRUE(table.Problems().isEmpty()) << table.Problems().join(u'\n').toStdString();
    ASSERT_FALSE(table.Ids().isEmpty());
    for (int id : table.Ids()) {
        const int partner = id % 2 ? id + 1 : id - 1;
        EXPECT_TRUE(table.Contains(partner)) << "id " << id << " has no partner " << partner;
    }
}

TEST(StringTable, ParsesEntriesAndReportsFaults)
{
    CStringTable table;
    table.AddFile(QStringLiteral("a.txt"), QStringLiteral("# comment\r\n"
                                                          "11\t two \\n lines\\tand\\\\ \r\n"
                                                          "\n"
                                                          "12\tEnglish\n"
                                                          "13 no tab\n"
                                                          "x\ttext\n"
                                                          "11\tagain\n"
                                                          "14\t\n"));
    EXPECT_EQ(table.Text(11), QStringLiteral(" two \n lines\tand\\ "));
    EXPECT_EQ(table.Text(12), QStringLiteral("English"));
    EXPECT_TRUE(table.Contains(14));
    EXPECT_TRUE(table.Text(14).isEmpty());
    EXPECT_FALSE(table.Contains(13));
    ASSERT_EQ(table.Problems().size(), 3);
    EXPECT_TRUE(table.Problems()[0].startsWith(QStringLiteral("a.txt:5")));
    EXPECT_TRUE(table.Problems()[2].contains(QStringLiteral("twice")));
}

} // namespace
