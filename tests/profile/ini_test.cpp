#include "IniFile.h"
#include "TempConfig.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace
{

class IniFile : public TempConfig
{
  protected:
    std::string Path() const { return Work("test.ini"); }
    std::string Read(const std::string& section, const std::string& key, int size = 520)
    {
        return GetPrivateProfileString(section, key, "<default>", size, Path());
    }
};

struct ReadCase {
    const char* name;
    const char* text;
    const char* section;
    const char* key;
    const char* expected;
};

TEST_F(IniFile, ReadsByTheWindowsRules)
{
    const ReadCase cases[] = {
        {"exact", "[SRC]\nSRC_NAME000=/a/b.vob\n", "SRC", "SRC_NAME000", "/a/b.vob"},
        {"section and key ignore case", "[src]\nsrc_name000=x\n", "SRC", "SRC_NAME000", "x"},
        {"first key wins", "[S]\nk=first\nK=second\n", "S", "k", "first"},
        {"first section wins, even without the key", "[S]\na=1\n[s]\nk=later\n", "S", "k", "<default>"},
        {"first section's key", "[S]\nk=1\n[S]\nk=2\n", "S", "k", "1"},
        {"other section's key is not found", "[A]\nk=1\n[B]\nj=2\n", "B", "k", "<default>"},
        {"blanks around key and value", "[S]\n  k \t=  v w \t\n", "S", "k", "v w"},
        {"blanks around section name", "[ S ]\nk=v\n", "S", "k", "v"},
        {"double quotes removed", "[S]\nk=\"  quoted \"\n", "S", "k", "  quoted "},
        {"single quotes removed", "[S]\nk='q'\n", "S", "k", "q"},
        {"unmatched quote kept", "[S]\nk=\"open\n", "S", "k", "\"open"},
        {"equals sign inside the value", "[S]\nk=a=b\n", "S", "k", "a=b"},
        {"CRLF lines", "[S]\r\nk=v\r\nj=w\r\n", "S", "j", "w"},
        {"several carriage returns end a line", "[S]\r\r\nk=v\r\r\n", "S", "k", "v"},
        {"UTF-8 byte order mark", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"},
        {"comment line is no key", "[S]\n;k=c\nk=v\n", "S", "k", "v"},
        {"line without '=' is no key", "[S]\nk\nk=v\n", "S", "k", "v"},
        {"entries before any section belong to none", "k=v\n[S]\n", "S", "k", "<default>"},
        {"empty value is a value", "[S]\nk=\n", "S", "k", ""},
        {"missing key", "[S]\nk=v\n", "S", "x", "<default>"},
        {"missing section", "[S]\nk=v\n", "T", "k", "<default>"},
        {"no final line break", "[S]\nk=v", "S", "k", "v"},
        {"UTF-8 text", "[S]\nk=日本語/ファイル.vob\n", "S", "k", "日本語/ファイル.vob"},
    };
    for (const auto& c : cases) {
        WriteText(Path(), c.text);
        EXPECT_EQ(Read(c.section, c.key), c.expected) << c.name;
    }
}

TEST_F(IniFile, MissingFileGivesTheDefault)
{
    EXPECT_EQ(Read("S", "k"), "<default>");
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 77, Path()), 77);
}

TEST_F(IniFile, ReadsAreCutToTheBufferLessItsTerminator)
{
    const std::string ascii(600, 'x');
    std::string japanese;
    for (int i = 0; i < 600; ++i)
        japanese += "あ";
    WriteText(Path(), "[S]\nascii=" + ascii + "\njapanese=" + japanese + "\nshort=abc\n");

    EXPECT_EQ(Read("S", "ascii"), std::string(519, 'x'));
    EXPECT_EQ(Read("S", "japanese").size(), 519u * 3u) << "cut in characters, never inside one";
    EXPECT_EQ(Read("S", "ascii", 521), std::string(520, 'x'));
    EXPECT_EQ(Read("S", "short", 3), "ab");
    EXPECT_EQ(Read("S", "short", 1), "");
    EXPECT_EQ(Read("S", "short", 0), "");
    EXPECT_EQ(GetPrivateProfileString("S", "missing", ascii, 520, Path()), std::string(519, 'x'))
        << "the default goes through the same buffer";
}

TEST_F(IniFile, IntegerReadsParseALeadingNumber)
{
    const struct {
        const char* value;
        int expected;
    } cases[] = {
        {"12abc", 12},
        {"abc", 0},
        {"-5", -5},
        {"+7", 7},
        {"  42  ", 42},
        {"0x10", 0},
        {"-1294967296", -1294967296},
        {"4294967295", -1},
        {"2147483648", -2147483647 - 1},
        {"007", 7},
        {"- 3", 0},
        {"3 000", 3},
        {"\"15\"", 15},
    };
    for (const auto& c : cases) {
        WriteText(Path(), std::string("[S]\nk=") + c.value + "\n");
        EXPECT_EQ(GetPrivateProfileInt("S", "k", 99, Path()), c.expected) << c.value;
    }
    WriteText(Path(), "[S]\nk=\n");
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 99, Path()), 99) << "an empty value reads as the default";
    EXPECT_EQ(GetPrivateProfileInt("S", "none", 99, Path()), 99);
}

struct WriteCase {
    const char* name;
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

TEST_F(IniFile, WritesKeepTheFileLayout)
{
    const WriteCase cases[] = {
        {"appended key lands in its own section", "[A]\na=1\n[B]\nb=2\n", "A", "c", "3",
         "[A]\na=1\nc=3\n[B]\nb=2\n"},
        {"appended key goes before the blank lines", "[A]\na=1\n\n[B]\nb=2\n", "A", "c", "3",
         "[A]\na=1\nc=3\n\n[B]\nb=2\n"},
        {"existing key replaced in place, spelling kept", "[A]\nKey=1\nz=2\n", "a", "KEY", "9",
         "[A]\nKey=9\nz=2\n"},
        {"only the first of two equal keys changes", "[A]\nk=1\nk=2\n", "A", "k", "9", "[A]\nk=9\nk=2\n"},
        {"new section at the end", "[A]\na=1\n", "B", "b", "2", "[A]\na=1\n[B]\nb=2\n"},
        {"the first of two equal sections gets the key", "[A]\n[B]\n[A]\n", "A", "k", "v",
         "[A]\nk=v\n[B]\n[A]\n"},
        {"comments and foreign lines survive", ";note\n[A]\njunk line\na=1\n", "A", "a", "2",
         ";note\n[A]\njunk line\na=2\n"},
        {"CRLF file is rewritten with LF", "[A]\r\na=1\r\n", "A", "b", "2", "[A]\na=1\nb=2\n"},
        {"file without final line break", "[A]\na=1", "A", "b", "2", "[A]\na=1\nb=2\n"},
        {"empty file", "", "S", "k", "v", "[S]\nk=v\n"},
        {"byte order mark kept", "\xEF\xBB\xBF[A]\r\n", "A", "k", "v", "\xEF\xBB\xBF[A]\nk=v\n"},
    };
    for (const auto& c : cases) {
        WriteText(Path(), c.before);
        ASSERT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, Path())) << c.name;
        EXPECT_EQ(ReadText(Path()), c.after) << c.name;
    }
}

TEST_F(IniFile, FirstWriteCreatesTheFileAndKeysKeepTheirWritingOrder)
{
    ASSERT_TRUE(WritePrivateProfileString("SRC", "SRC_NAME000", "/v/a.vob", Path()));
    ASSERT_TRUE(WritePrivateProfileString("DST", "DST_NAME", "/o/a.avi", Path()));
    ASSERT_TRUE(WritePrivateProfileString("SRC", "SRC_NAME001", "/v/b.vob", Path()));
    EXPECT_EQ(ReadText(Path()),
              "[SRC]\nSRC_NAME000=/v/a.vob\nSRC_NAME001=/v/b.vob\n[DST]\nDST_NAME=/o/a.avi\n");
    struct stat st {
    };
    ASSERT_EQ(::stat(Path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0600, 0600u);
}

TEST_F(IniFile, WritesThatWouldBreakTheFileAreRefused)
{
    const std::string before = "[A]\na=1\n";
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {"A", "k", "line\nbreak"}, {"A", "k", "cr\rhere"}, {"A", "k=x", "v"},
        {"A]x", "k", "v"},         {"A", "", "v"},         {"", "k", "v"},
        {"A\nB", "k", "v"},        {"A", ";k", "v"},
    };
    for (const auto& c : cases) {
        WriteText(Path(), before);
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, Path())) << c.key << c.value;
        EXPECT_EQ(ReadText(Path()), before);
    }
    EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", Work("no/such/folder/x.ini")));
}

TEST_F(IniFile, WritingThroughALinkReplacesItsTarget)
{
    WriteText(Path(), "[A]\na=1\n");
    const std::string link = Work("link.ini");
    std::filesystem::create_symlink(Path(), link);
    ASSERT_TRUE(WritePrivateProfileString("A", "b", "2", link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadText(Path()), "[A]\na=1\nb=2\n");
}

TEST_F(IniFile, WrittenValuesReadBack)
{
    const char* values[] = {"plain",          "/path with spaces/x.vob",
                            "a=b=c",          "[not a section]",
                            ";not a comment", "日本語",
                            "-1294967296",    ""};
    for (const char* v : values) {
        ASSERT_TRUE(WritePrivateProfileString("S", "k", v, Path())) << v;
        EXPECT_EQ(Read("S", "k"), v);
    }
}

TEST_F(IniFile, MalformedFilesReadAsDefaults)
{
    std::string garbage;
    for (int i = 0; i < 100000; ++i)
        garbage += static_cast<char>((i * 7919) % 256);
    const std::string cases[] = {
        garbage,
        "[S]\nk=" + std::string(10 * 1024 * 1024, 'y') + "\n",
        std::string(1024 * 1024, '['),
        "[S\nk=v\n",
        std::string("[S]\n\0k=v\n", 9),
        "\n\n\n=\n==\n[]\n[\n]\n",
    };
    for (const auto& text : cases) {
        WriteText(Path(), text);
        EXPECT_EQ(Read("T", "k"), "<default>");
        EXPECT_EQ(GetPrivateProfileInt("T", "k", 5, Path()), 5);
        EXPECT_LE(Read("S", "k").size(), 519u);
        EXPECT_TRUE(WritePrivateProfileString("T", "k", "v", Path()));
        EXPECT_EQ(Read("T", "k"), "v");
    }
}

} // namespace
