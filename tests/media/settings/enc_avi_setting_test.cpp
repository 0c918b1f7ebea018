#include "EncAVISetting.h"
#include "ProfileStore.h"
#include "RegValue.h"
#include "TempConfig.h"
#include "TextConv.h"

#include <filesystem>
#include <vector>

namespace
{

class EncAVISetting : public TempConfig
{
  protected:
    std::wstring Side(const std::string& name) const { return ToWide(Work(name)); }
    // The store key at the default registry position (no Setting.ini beside the test program).
    static constexpr const char* kKey = "Software\\ZELT\\AviVideoSettings";

    // A format block of 18 + cbSize bytes whose extra bytes count up from 1.
    static std::vector<BYTE> Format(WORD tag, WORD cbSize)
    {
        std::vector<BYTE> block(sizeof(WAVEFORMATEX) + cbSize);
        WAVEFORMATEX head{tag, 2, 48000, 24000, 4, 16, cbSize};
        std::memcpy(block.data(), &head, sizeof head);
        for (std::size_t i = sizeof head; i < block.size(); ++i)
            block[i] = static_cast<BYTE>(i - sizeof head + 1);
        return block;
    }
    static const WAVEFORMATEX* AsFormat(const std::vector<BYTE>& block)
    {
        return reinterpret_cast<const WAVEFORMATEX*>(block.data());
    }
};

TEST_F(EncAVISetting, FreshRecordHoldsTheDefaults)
{
    CEncAVISetting s;
    EXPECT_EQ(s.m_nQuality, 100);
    EXPECT_EQ(s.m_nKeyFrame, 15);
    EXPECT_EQ(s.m_nDataRate, 300);
    EXPECT_EQ(s.m_fccHandler, 541215044u);
    EXPECT_EQ(s.GetState(), nullptr);
    EXPECT_EQ(s.GetStateSize(), 0);
    EXPECT_EQ(s.GetAudioFormat(), nullptr);
    EXPECT_EQ(s.GetAudioFormatBytes(), 0);
}

TEST_F(EncAVISetting, SetAudioFormatCopiesIntoA256ByteBlock)
{
    const struct {
        WORD cbSize;
        int copied;
    } cases[] = {{0, 18}, {2, 20}, {50, 68}, {237, 255}, {238, 256}, {1000, 256}};
    for (const auto& c : cases) {
        const auto source = Format(0x55, c.cbSize);
        CEncAVISetting s;
        s.SetAudioFormat(AsFormat(source));
        ASSERT_NE(s.GetAudioFormat(), nullptr);
        EXPECT_EQ(s.GetAudioFormatBytes(), c.copied) << c.cbSize;
        const auto* bytes = reinterpret_cast<const BYTE*>(s.GetAudioFormat());
        EXPECT_EQ(std::vector<BYTE>(bytes, bytes + c.copied),
                  std::vector<BYTE>(source.begin(), source.begin() + c.copied));
        for (int i = c.copied; i < CEncAVISetting::kAudioFormatBlock; ++i)
            ASSERT_EQ(bytes[i], 0) << "zeroed past the format, cbSize " << c.cbSize;
        s.SaveAudioFormatFile(Side("fmt"));
        EXPECT_EQ(std::filesystem::file_size(Work("fmt")), static_cast<std::uintmax_t>(c.copied));
    }
    CEncAVISetting s;
    const auto source = Format(1, 0);
    s.SetAudioFormat(AsFormat(source));
    s.SetAudioFormat(nullptr);
    EXPECT_EQ(s.GetAudioFormat(), nullptr);
}

TEST_F(EncAVISetting, StateSideFile)
{
    CEncAVISetting s;
    EXPECT_TRUE(s.SaveStateFile(Side("none")));
    EXPECT_FALSE(std::filesystem::exists(Work("none"))) << "no state, no file";

    std::vector<BYTE> state(10000);
    for (std::size_t i = 0; i < state.size(); ++i)
        state[i] = static_cast<BYTE>(i % 253);
    s.SetState(state.data(), static_cast<int>(state.size()));
    ASSERT_TRUE(s.SaveStateFile(Side("state")));
    EXPECT_EQ(ReadText(Work("state")), std::string(state.begin(), state.end()));

    const struct {
        const char* name;
        std::string file; // "<missing>" or "<folder>" or contents
        BOOL result;
        int size;
    } cases[] = {
        {"whole file", std::string(state.begin(), state.end()), TRUE, 10000},
        {"one byte", "x", TRUE, 1},
        {"empty file", "", TRUE, 0},
        {"missing", "<missing>", FALSE, 0},
        {"folder", "<folder>", FALSE, 0},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(Work("in"));
        if (c.file == "<folder>")
            std::filesystem::create_directories(Work("in"));
        else if (c.file != "<missing>")
            WriteText(Work("in"), c.file);
        CEncAVISetting loaded;
        loaded.SetState(state.data(), 3);
        EXPECT_EQ(loaded.LoadStateFile(Side("in")), c.result) << c.name;
        EXPECT_EQ(loaded.GetStateSize(), c.size) << c.name;
        EXPECT_EQ(loaded.GetState() != nullptr, c.size > 0) << c.name;
        if (c.size > 0) {
            EXPECT_EQ(std::string(loaded.GetState(), loaded.GetState() + c.size), c.file) << c.name;
        }
    }
    EXPECT_FALSE(s.SaveStateFile(ToWide(Work("no/such/folder/state"))));
}

TEST_F(EncAVISetting, AudioFormatSideFile)
{
    CEncAVISetting s;
    EXPECT_TRUE(s.SaveAudioFormatFile(Side("none")));
    EXPECT_FALSE(std::filesystem::exists(Work("none")));

    std::string longFile(1000, '\0');
    for (std::size_t i = 0; i < longFile.size(); ++i)
        longFile[i] = static_cast<char>(i % 251 + 1);
    const struct {
        const char* name;
        std::string file;
        BOOL result;
        std::size_t loaded; // bytes taken from the file
    } cases[] = {
        {"a format", "\x55\0\2\0\x80\xbb\0\0\0\x7d\0\0\1\0\0\0\0\0", TRUE, 18},
        {"short file", "\1\2\3\4\5", TRUE, 5},
        {"longer than a block", longFile, TRUE, 256},
        {"empty file", "", TRUE, 0},
        {"missing", "<missing>", FALSE, 0},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(Work("in"));
        if (c.file != "<missing>")
            WriteText(Work("in"), c.file);
        CEncAVISetting loaded;
        const auto old = Format(2, 0);
        loaded.SetAudioFormat(AsFormat(old));
        EXPECT_EQ(loaded.LoadAudioFormatFile(Side("in")), c.result) << c.name;
        if (!c.result) {
            EXPECT_EQ(loaded.GetAudioFormat(), nullptr) << c.name;
            continue;
        }
        ASSERT_NE(loaded.GetAudioFormat(), nullptr) << c.name;
        const auto* bytes = reinterpret_cast<const BYTE*>(loaded.GetAudioFormat());
        std::string expected = c.file.substr(0, c.loaded);
        expected.resize(CEncAVISetting::kAudioFormatBlock, '\0');
        EXPECT_EQ(std::string(bytes, bytes + CEncAVISetting::kAudioFormatBlock), expected) << c.name;
        EXPECT_LE(loaded.GetAudioFormatBytes(), CEncAVISetting::kAudioFormatBlock) << c.name;
    }
}

TEST_F(EncAVISetting, RegistryKeepsHandlerStateAndFormat)
{
    {
        CEncAVISetting fresh;
        fresh.LoadRegistry();
        EXPECT_EQ(fresh.m_fccHandler, 541215044u) << "nothing stored: \"DIB \"";
        EXPECT_EQ(fresh.GetState(), nullptr);
        EXPECT_EQ(fresh.GetAudioFormat(), nullptr);
        fresh.SaveRegistry();
    }
    CProfileStore store(kKey);
    EXPECT_EQ(store.ReadDword("", "handler"), 541215044u) << "the handler is always written";
    EXPECT_FALSE(store.ReadBinary("", "AviCodec")) << "no state, no value";
    EXPECT_FALSE(store.ReadBinary("", "AudioCodec"));

    CEncAVISetting s;
    s.m_fccHandler = MakeFourCC('X', 'V', 'I', 'D');
    s.m_nQuality = 5;
    const BYTE state[] = {9, 8, 7};
    s.SetState(state, 3);
    const auto format = Format(0x55, 12);
    s.SetAudioFormat(AsFormat(format));
    s.SaveRegistry();
    EXPECT_EQ(store.ReadBinary("", "AudioCodec")->size(), 30u) << "18 + extra size bytes";

    CEncAVISetting back;
    back.LoadRegistry();
    EXPECT_EQ(back.m_fccHandler, MakeFourCC('X', 'V', 'I', 'D'));
    EXPECT_EQ(back.m_nQuality, 100) << "quality is not a registry value";
    ASSERT_EQ(back.GetStateSize(), 3);
    EXPECT_EQ(back.GetState()[2], 7);
    EXPECT_EQ(back.GetAudioFormatBytes(), 30);
    EXPECT_EQ(back.GetAudioFormat()->wFormatTag, 0x55);
}

TEST_F(EncAVISetting, UnusableRegistryValuesReadAsMissing)
{
    CProfileStore store(kKey);
    const std::vector<BYTE> big(4097, 1);
    const BYTE shortFormat[] = {1, 0, 2, 0};
    ASSERT_TRUE(store.WriteString("", "handler", "MJPG"));
    ASSERT_TRUE(store.WriteBinary("", "AviCodec", big.data(), big.size()));
    ASSERT_TRUE(store.WriteBinary("", "AudioCodec", shortFormat, sizeof shortFormat));
    CEncAVISetting s;
    const BYTE state[] = {1};
    s.SetState(state, 1);
    s.LoadRegistry();
    EXPECT_EQ(s.m_fccHandler, 541215044u) << "a string handler";
    EXPECT_EQ(s.GetState(), nullptr) << "a block over 4096 bytes";
    EXPECT_EQ(s.GetAudioFormat(), nullptr) << "a block shorter than a format";

    // A stored format whose extra size claims more than the block holds writes only what it has.
    auto lying = Format(0x55, 0);
    reinterpret_cast<WAVEFORMATEX*>(lying.data())->cbSize = 500;
    ASSERT_TRUE(store.WriteBinary("", "AudioCodec", lying.data(), lying.size()));
    s.LoadRegistry();
    EXPECT_EQ(s.GetAudioFormatBytes(), 18);
    ASSERT_TRUE(s.SaveAudioFormatFile(Side("fmt")));
    EXPECT_EQ(std::filesystem::file_size(Work("fmt")), 18u);
}

TEST_F(EncAVISetting, CopiesOwnTheirBlocks)
{
    CEncAVISetting a;
    const BYTE state[] = {1, 2};
    a.SetState(state, 2);
    const auto format = Format(0x55, 4);
    a.SetAudioFormat(AsFormat(format));
    a.m_nDataRate = 1;

    CEncAVISetting b(a);
    CEncAVISetting c;
    c = a;
    a.ClearState();
    a.ClearAudioFormat();
    for (const CEncAVISetting* copy : {&b, &c}) {
        ASSERT_EQ(copy->GetStateSize(), 2);
        EXPECT_EQ(copy->GetState()[1], 2);
        ASSERT_NE(copy->GetAudioFormat(), nullptr);
        EXPECT_EQ(copy->GetAudioFormatBytes(), 22);
        EXPECT_EQ(copy->m_nDataRate, 1);
    }
    c = c;
    EXPECT_EQ(c.GetStateSize(), 2);
}

} // namespace
