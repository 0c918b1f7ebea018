#include "AppProfile.h"
#include "ProfileStore.h"
#include "RegValue.h"
#include "TempConfig.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{

class Store : public TempConfig
{
  protected:
    std::string FileOf(const std::string& keyPath) const { return CProfileStore(keyPath).FilePath(); }
};

const char* kAvi = "Software\\ZELT\\AviVideoSettings";

TEST_F(Store, KeyPathsMapToOneFileBelowTheConfigFolder)
{
    const struct {
        const char* keyPath;
        const char* file; // below XDG_CONFIG_HOME; empty: no store
    } cases[] = {
        {"Software\\ZELT\\Vistrel", "/Software/ZELT/Vistrel.reg"},
        {"Software/ZELT/AviVideoSettings", "/Software/ZELT/AviVideoSettings.reg"},
        {"\\Software\\\\My Maker\\日本\\", "/Software/My Maker/日本.reg"},
        {"", ""},
        {"\\\\", ""},
        {"Software\\..\\..\\etc", ""},
        {"Software\\.\\x", ""},
    };
    for (const auto& c : cases) {
        const CProfileStore store(c.keyPath);
        EXPECT_EQ(store.FilePath(), *c.file ? ConfigHome() + c.file : "") << c.keyPath;
        EXPECT_EQ(store.IsValid(), *c.file != 0) << c.keyPath;
    }
    CProfileStore invalid("Software\\..\\x");
    EXPECT_FALSE(invalid.WriteDword("", "v", 1));
    EXPECT_FALSE(invalid.ReadDword("", "v"));
}

TEST_F(Store, ValuesKeepTheirTypes)
{
    CProfileStore store(kAvi);
    const std::vector<BYTE> bytes{0x00, 0x0a, 0xff};
    ASSERT_TRUE(store.WriteDword("", "count", 0xfffffffe));
    ASSERT_TRUE(store.WriteString("", "handler", "MJPG"));
    ASSERT_TRUE(store.WriteBinary("", "block", bytes.data(), bytes.size()));

    EXPECT_EQ(store.ReadDword("", "count"), 0xfffffffeu);
    EXPECT_EQ(store.ReadString("", "handler"), "MJPG");
    EXPECT_EQ(store.ReadBinary("", "block"), bytes);
    for (const char* name : {"count", "handler", "block"}) {
        const int typesFound = store.ReadDword("", name).has_value() +
                               store.ReadString("", name).has_value() +
                               store.ReadBinary("", name).has_value();
        EXPECT_EQ(typesFound, 1) << name;
    }
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, kAvi, "handler", 541215044), 541215044)
        << "a string stored under \"handler\" reads as missing";

    ASSERT_TRUE(store.WriteDword("", "handler", 7));
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, kAvi, "handler", 0), 7)
        << "a write replaces the value and its type";
    EXPECT_FALSE(store.ReadString("", "handler"));
}

TEST_F(Store, WritesTheTextOfARegistryExport)
{
    CProfileStore store("Software\\ZELT\\Vistrel");
    const BYTE bytes[] = {0x0a, 0xb0, 0x00};
    ASSERT_TRUE(store.Write({{"DATA", "perfile", DWORD{30}},
                             {"DATA", "hozon", std::string("C:\\out \"new\"\nline")},
                             {"", "AviCodec", std::vector<BYTE>(bytes, bytes + 3)},
                             {"DATA", "empty", std::vector<BYTE>()}}));
    EXPECT_EQ(ReadText(store.FilePath()), "Windows Registry Editor Version 5.00\n"
                                          "\n"
                                          "[HKEY_CURRENT_USER\\Software\\ZELT\\Vistrel\\DATA]\n"
                                          "\"perfile\"=dword:0000001e\n"
                                          "\"hozon\"=\"C:\\\\out \\\"new\\\"\\nline\"\n"
                                          "\"empty\"=hex:\n"
                                          "\n"
                                          "[HKEY_CURRENT_USER\\Software\\ZELT\\Vistrel]\n"
                                          "\"AviCodec\"=hex:0a,b0,00\n");
    EXPECT_EQ(store.ReadString("DATA", "hozon"), "C:\\out \"new\"\nline");
    EXPECT_EQ(store.ReadBinary("DATA", "empty"), std::vector<BYTE>());
}

TEST_F(Store, ReadsExportsWrittenByOtherTools)
{
    const std::string file = FileOf(kAvi);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    WriteText(file, "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n"
                    "[hkey_current_user\\software\\zelt\\avivideosettings]\r\n"
                    "\"Handler\"=DWORD:4D4A5047\r\n"
                    "\"AviCodec\"=hex:01,02,03,\\\r\n"
                    "  04,05\r\n"
                    "@=\"default value\"\r\n"
                    "\"Expand\"=hex(2):41,00,00,00\r\n"
                    "\"Spaced\" = \"x\"\r\n");
    CProfileStore store(kAvi);
    EXPECT_EQ(store.ReadDword("", "handler"), 0x4D4A5047u) << "names ignore case, hex digits too";
    EXPECT_EQ(store.ReadBinary("", "AviCodec"), (std::vector<BYTE>{1, 2, 3, 4, 5})) << "continued hex list";
    EXPECT_EQ(store.ReadString("", ""), "default value");
    EXPECT_FALSE(store.ReadBinary("", "Expand")) << "other value types match no type";
    EXPECT_FALSE(store.ReadString("", "Expand"));
    EXPECT_EQ(store.ReadString("", "spaced"), "x");

    ASSERT_TRUE(store.WriteDword("", "HANDLER", 1));
    EXPECT_EQ(store.ReadBinary("", "aviCodec"), (std::vector<BYTE>{1, 2, 3, 4, 5}))
        << "a write keeps other values";
    const std::string text = ReadText(file);
    EXPECT_NE(text.find("\"Handler\"=dword:00000001"), std::string::npos) << "the first spelling stays";
    EXPECT_NE(text.find("\"Expand\"=hex(2):41,00,00,00"), std::string::npos) << "unknown types are kept";
}

TEST_F(Store, MalformedStoresReadAsMissingAndStayWritable)
{
    std::string garbage;
    for (int i = 0; i < 200000; ++i)
        garbage += static_cast<char>((static_cast<unsigned>(i) * 104729u) % 251u);
    const std::string header = "[HKEY_CURRENT_USER\\Software\\ZELT\\AviVideoSettings]\n";
    const std::string cases[] = {
        garbage,
        header + "\"handler\"=\"" + std::string(8 * 1024 * 1024, 'h') + "\n",
        header + "\"handler\"=hex:" + std::string(4 * 1024 * 1024, ',') + "\n",
        "\"handler\"=dword:00000001\n",           // no section
        header + "\"handler\"=dword:123456789\n", // nine digits
        header + "\"handler\"=dword:\n",
        header + "\"handler\"=dword:xyz\n",
        header + "\"handler\"=hex:1,2\n",
        header + "\"handler\"=hex:01,,02\n",
        header + "\"handler\"=hex:01,02,\\",
        header + "\"handler\"=hex:01,\\\n\\\n\\\n",
        header + "\"handler=dword:00000001\n", // open quote
        header + "handler=dword:00000001\n",   // unquoted name
        "[HKEY_CURRENT_USER\\Software\\ZELT\\AviVideoSettings\n\"handler\"=dword:00000001\n",
        std::string(1024 * 1024, '['),
        std::string("[\0]\n\"\0\"=\"\0\"\n", 12),
    };
    const std::string file = FileOf(kAvi);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    int index = 0;
    for (const auto& text : cases) {
        WriteText(file, text);
        EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, kAvi, "handler", -3), -3) << index;
        int length = 99;
        EXPECT_EQ(RegReadBinary(HKEY_CURRENT_USER, kAvi, "handler", &length), nullptr) << index;
        EXPECT_EQ(length, 0);
        EXPECT_TRUE(RegWriteDword(HKEY_CURRENT_USER, kAvi, "handler", 12)) << index;
        EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, kAvi, "handler", -3), 12) << index;
        ++index;
    }
}

TEST_F(Store, RegistryValueFunctions)
{
    std::vector<BYTE> block(kRegBinaryMax);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<BYTE>(i * 31);
    ASSERT_TRUE(RegWriteBinary(HKEY_CURRENT_USER, kAvi, "AviCodec", block.data(), kRegBinaryMax));
    int length = 0;
    auto read = RegReadBinary(HKEY_CURRENT_USER, kAvi, "AviCodec", &length);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(length, kRegBinaryMax);
    EXPECT_EQ(std::vector<BYTE>(read.get(), read.get() + length), block);
    EXPECT_NE(RegReadBinary(HKEY_CURRENT_USER, kAvi, "AviCodec", nullptr), nullptr) << "length is optional";

    block.push_back(1);
    ASSERT_TRUE(RegWriteBinary(HKEY_CURRENT_USER, kAvi, "Big", block.data(), static_cast<int>(block.size())));
    length = 5;
    EXPECT_EQ(RegReadBinary(HKEY_CURRENT_USER, kAvi, "Big", &length), nullptr) << "longer than 4096 bytes";
    EXPECT_EQ(length, 0);

    ASSERT_TRUE(RegWriteBinary(HKEY_CURRENT_USER, kAvi, "Empty", nullptr, 0));
    length = 5;
    EXPECT_NE(RegReadBinary(HKEY_CURRENT_USER, kAvi, "Empty", &length), nullptr);
    EXPECT_EQ(length, 0);

    length = 5;
    EXPECT_EQ(RegReadBinary(HKEY_CURRENT_USER, "Software\\ZELT\\Nothing", "AviCodec", &length), nullptr);
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(RegWriteBinary(HKEY_CURRENT_USER, kAvi, "Bad", nullptr, 3));
    EXPECT_FALSE(RegWriteBinary(HKEY_CURRENT_USER, kAvi, "Bad", block.data(), -1));

    ASSERT_TRUE(RegWriteDword(HKEY_CURRENT_USER, kAvi, "handler", -1));
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, kAvi, "handler", 0), -1);
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, kAvi, "AviCodec", 42), 42) << "binary is not a dword";
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, kAvi, "missing", 42), 42);
    EXPECT_EQ(RegReadDword(HKEY_CURRENT_USER, "Software\\ZELT\\Nothing", "handler", 42), 42);
}

TEST_F(Store, ApplicationProfileLivesBelowTheRegistryPosition)
{
    SetApplicationProfile("ZELT", "Vistrel");
    EXPECT_EQ(ApplicationProfile().FilePath(), ConfigHome() + "/Software/ZELT/Vistrel.reg");
    ASSERT_TRUE(WriteProfileInt("DATA", "perfile", 3));
    ASSERT_TRUE(WriteProfileString("DATA", "hozon", "/out"));
    EXPECT_EQ(GetProfileInt("data", "PERFILE", 8), 3);
    EXPECT_EQ(GetProfileString("DATA", "hozon", "d"), "/out");
    EXPECT_EQ(GetProfileInt("DATA", "hozon", 8), 8) << "a string is not an integer";
    EXPECT_EQ(GetProfileString("DATA", "perfile", "d"), "d") << "an integer is not a string";

    SetApplicationProfile("Other\\Maker", "Vistrel");
    EXPECT_EQ(GetProfileInt("DATA", "perfile", 8), 8) << "another position is another store";
    EXPECT_EQ(ApplicationProfile().FilePath(), ConfigHome() + "/Software/Other/Maker/Vistrel.reg");
}

} // namespace
