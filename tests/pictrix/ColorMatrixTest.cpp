// The colour matrix a source declares: BT.709 converts with its own coefficients; unspecified, BT.601
// and values outside the known set all convert as BT.601.
#include "Harness.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{

// A copy of the file whose sequence display extensions declare the given matrix coefficients.
std::string WithMatrix(const TempDir& dir, const std::string& file, std::uint8_t matrix)
{
    std::vector<std::uint8_t> bytes = ReadFile(file);
    int patched = 0;
    for (std::size_t i = 0; i + 8 <= bytes.size(); ++i) {
        const bool displayExtension = bytes[i] == 0 && bytes[i + 1] == 0 && bytes[i + 2] == 1 &&
                                      bytes[i + 3] == 0xB5 && (bytes[i + 4] >> 4) == 2 && (bytes[i + 4] & 1);
        if (displayExtension) {
            bytes[i + 7] = matrix;
            ++patched;
        }
    }
    EXPECT_GT(patched, 0) << "no colour description in " << file;
    const std::string path = dir.File("matrix" + std::to_string(matrix) + ".mpg");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::vector<std::uint32_t> PictureChecksums(const std::string& file)
{
    EXPECT_EQ(OpenSource({file}), 0);
    std::vector<std::uint32_t> sums;
    for (const Picture& p : DecodeRun().pictures)
        sums.push_back(p.checksum);
    return sums;
}

TEST(ColorMatrix, OnlyBt709ConvertsOtherwiseThanBt601)
{
    TempDir dir;
    const std::string source = MakeSource(dir, "bt709");
    ASSERT_FALSE(source.empty());
    const std::vector<std::uint32_t> unspecified = PictureChecksums(WithMatrix(dir, source, 2));
    ASSERT_EQ(unspecified.size(), 5u);

    struct Case {
        std::uint8_t matrix;
        bool asBt601;
    };
    for (const Case c : {Case{1, false}, Case{6, true}, Case{243, true}, Case{255, true}}) {
        SCOPED_TRACE(testing::Message() << "matrix " << int{c.matrix});
        const std::vector<std::uint32_t> sums = PictureChecksums(WithMatrix(dir, source, c.matrix));
        ASSERT_EQ(sums.size(), unspecified.size());
        EXPECT_EQ(sums == unspecified, c.asBt601);
    }
}

} // namespace
