// aurivox-decode IN.ac3 OUT.wav: decodes an AC-3 elementary stream through libaurivox into a 16-bit
// stereo WAV file at the stream's rate. "-" reads stdin / writes stdout.
#include <aurivox/aurivox.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

constexpr size_t kChunkBytes = 4096;

struct Options {
    const char* input;
    const char* output;
};

// The library does not report the rate, so it comes from the first syncframe header seen: the sync
// word 0x0B77, two CRC bytes, then fscod in the top two bits of the next byte.
class RateFinder
{
  public:
    // Returns the rate once known, else 0.
    uint32_t Feed(const unsigned char* data, size_t size)
    {
        static const uint32_t kRates[3] = {48000, 44100, 32000};
        for (size_t i = 0; i < size && !rate_; ++i) {
            window_ = (window_ << 8) | data[i];
            seen_ = seen_ < 5 ? seen_ + 1 : 5;
            if (seen_ == 5 && ((window_ >> 24) & 0xFFFF) == 0x0B77) {
                const unsigned header = window_ & 0xFF;
                if ((header >> 6) < 3 && (header & 0x3F) < 38)
                    rate_ = kRates[header >> 6];
            }
        }
        return rate_;
    }

  private:
    uint64_t window_ = 0;
    int seen_ = 0;
    uint32_t rate_ = 0;
};

void PutLe(unsigned char* p, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// 44-byte RIFF/WAVE header for 16-bit stereo PCM; sizes saturate at the 32-bit limit.
void MakeHeader(unsigned char* h, uint32_t rate, uint64_t dataBytes)
{
    const uint32_t data =
        dataBytes > 0xFFFFFFFFull - 36 ? 0xFFFFFFFFu - 36 : static_cast<uint32_t>(dataBytes);
    std::memcpy(h, "RIFF", 4);
    PutLe(h + 4, data + 36, 4);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    PutLe(h + 16, 16, 4);
    PutLe(h + 20, 1, 2);
    PutLe(h + 22, 2, 2);
    PutLe(h + 24, rate, 4);
    PutLe(h + 28, rate * 4, 4);
    PutLe(h + 32, 4, 2);
    PutLe(h + 34, 16, 2);
    std::memcpy(h + 36, "data", 4);
    PutLe(h + 40, data, 4);
}

int Fail(const char* what, const char* name)
{
    std::fprintf(stderr, "aurivox-decode: %s: %s\n", what, name);
    return 1;
}

int Run(const Options& opt)
{
    const bool fromStdin = std::strcmp(opt.input, "-") == 0;
    const bool toStdout = std::strcmp(opt.output, "-") == 0;
    FILE* in = fromStdin ? stdin : std::fopen(opt.input, "rb");
    if (!in)
        return Fail(std::strerror(errno), opt.input);
    FILE* out = toStdout ? stdout : std::fopen(opt.output, "wb");
    if (!out) {
        const int err = errno;
        if (!fromStdin)
            std::fclose(in);
        return Fail(std::strerror(err), opt.output);
    }

    AC3_DLL_InitialAC3();
    RateFinder finder;
    uint32_t rate = 0;
    uint64_t written = 0;
    bool ioError = false;
    std::vector<unsigned char> chunk(kChunkBytes);
    unsigned char header[44];
    // Placeholder header; a seekable file gets the real sizes at the end.
    const auto writePcm = [&](int32_t bytes) {
        if (bytes > 0 &&
            std::fwrite(AC3_DLL_Get_Data(), 1, static_cast<size_t>(bytes), out) != static_cast<size_t>(bytes))
            ioError = true;
        written += static_cast<uint64_t>(bytes > 0 ? bytes : 0);
    };
    for (;;) {
        const size_t got = std::fread(chunk.data(), 1, chunk.size(), in);
        if (got == 0)
            break;
        if (!rate && (rate = finder.Feed(chunk.data(), got)) != 0) {
            MakeHeader(header, rate, 0xFFFFFFFFull);
            if (std::fwrite(header, 1, sizeof header, out) != sizeof header)
                ioError = true;
        }
        int32_t produced = AC3_DLL_Decode_Data(chunk.data(), static_cast<int32_t>(got), 0);
        writePcm(produced);
        // Input kept back because the output buffer filled: drain it.
        while (produced > 0) {
            produced = AC3_DLL_Decode_Data(nullptr, 0, 0);
            writePcm(produced);
        }
        if (ioError)
            break;
    }
    const bool readError = std::ferror(in) != 0;
    if (!fromStdin)
        std::fclose(in);
    if (!ioError && rate && std::fseek(out, 0, SEEK_SET) == 0) {
        MakeHeader(header, rate, written);
        if (std::fwrite(header, 1, sizeof header, out) != sizeof header)
            ioError = true;
    }
    if (std::fflush(out) != 0)
        ioError = true;
    if (!toStdout && std::fclose(out) != 0)
        ioError = true;
    if (readError)
        return Fail("read error", opt.input);
    if (ioError)
        return Fail("write error", opt.output);
    if (written == 0)
        return Fail("no AC-3 audio could be decoded", opt.input);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("aurivox-decode %s\n", AURIVOX_VERSION_TEXT);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: aurivox-decode IN.ac3 OUT.wav   (\"-\" for stdin / stdout)\n\n"
                    "Decodes an AC-3 stream to a 16-bit stereo WAV file at the stream's rate.\n"
                    "Exit status: 0 done, 1 the input could not be read or decoded, 2 usage error.\n");
        return 0;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: aurivox-decode IN.ac3 OUT.wav   (\"-\" for stdin / stdout)\n");
        return 2;
    }
    return Run(Options{argv[1], argv[2]});
}
