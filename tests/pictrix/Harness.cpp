#include "Harness.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

namespace
{

struct StopRun {
};

RunLog* g_log = nullptr;
const RunOptions* g_options = nullptr;

int OnEvent(int event)
{
    RunLog& log = *g_log;
    log.events.push_back(event);
    if (g_options->throwOnEvent == event) {
        g_options = nullptr;
        throw EventError{event};
    }
    switch (event) {
    case PICTRIX_EVENT_PICTURE: {
        Picture picture;
        picture.pos = StatusPosition();
        picture.seconds = Pictrix_GetTimeSeconds();
        picture.header = Pictrix_GetFrameHeader();
        const std::uint8_t* bits = Pictrix_GetFrameBits();
        picture.checksum = Checksum(bits, picture.header.biSizeImage);
        if (g_options->keepBits)
            picture.bits.assign(bits, bits + picture.header.biSizeImage);
        log.pictures.push_back(std::move(picture));
        if (g_options->maxPictures >= 0 && static_cast<int>(log.pictures.size()) >= g_options->maxPictures)
            throw StopRun{};
        break;
    }
    case PICTRIX_EVENT_AUDIO_FORMAT:
        log.sampleRate = Pictrix_GetSampleRate();
        break;
    case PICTRIX_EVENT_SILENCE: {
        const int n = Pictrix_GetSilenceCount();
        log.silenceFrames += n;
        log.pcm.insert(log.pcm.end(), static_cast<std::size_t>(n) * 2, 0);
        break;
    }
    case PICTRIX_EVENT_PCM: {
        unsigned char* data = nullptr;
        const int bytes = Pictrix_GetPCM(&data);
        const auto* samples = reinterpret_cast<const std::int16_t*>(data);
        log.pcmFrames += bytes / 4;
        log.pcm.insert(log.pcm.end(), samples, samples + bytes / 2);
        break;
    }
    default:
        break;
    }
    return 0;
}

} // namespace

std::string Fixture(const std::string& relative)
{
    const char* dir = std::getenv("VISTREL_FIXTURES");
    return std::string(dir ? dir : ".") + "/" + relative;
}

int OpenSource(const std::vector<std::string>& paths)
{
    Pictrix_ClearFiles();
    Pictrix_OpenList();
    for (const auto& path : paths) {
        const int added = Pictrix_AddFile(path.c_str());
        if (added != 0)
            return added;
    }
    Pictrix_OpenList();
    return Pictrix_Prepare();
}

int RunLog::Count(int event) const
{
    int n = 0;
    for (int e : events)
        n += e == event;
    return n;
}

RunLog DecodeRun(const RunOptions& options)
{
    RunLog log;
    g_log = &log;
    g_options = &options;
    Pictrix_SetCallback(&OnEvent);
    try {
        while (Pictrix_DecodeNext()) {
            if (Pictrix_IsAudioOnly()) {
                log.audioOnly = true;
                log.positions.push_back(StatusPosition());
            }
            Pictrix_EndStep();
        }
    } catch (const StopRun&) {
    }
    Pictrix_EndStep();
    log.endRun = Pictrix_EndRun(0);
    Pictrix_SetCallback(nullptr);
    g_log = nullptr;
    g_options = nullptr;
    return log;
}

std::uint32_t Checksum(const std::uint8_t* data, std::size_t n)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = 0; i < n; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

std::uint64_t StatusPosition()
{
    const PictrixStatus* status = Pictrix_GetStatus();
    return status->fileBase + status->fileOffset;
}

FfmpegPictures::FfmpegPictures(const std::string& file, int width, int height, const std::string& extra)
    : m_bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
{
    const std::string command =
        "ffmpeg -v error -nostdin -i '" + file + "' -an " + extra + " -f rawvideo -pix_fmt bgr24 -";
    m_pipe = popen(command.c_str(), "r");
}

FfmpegPictures::~FfmpegPictures()
{
    if (m_pipe)
        pclose(m_pipe);
}

bool FfmpegPictures::Next(std::vector<std::uint8_t>& picture)
{
    picture.resize(m_bytes);
    return m_pipe && std::fread(picture.data(), 1, m_bytes, m_pipe) == m_bytes;
}

int MaxDifference(const Picture& dib, const std::vector<std::uint8_t>& topDown)
{
    const int width = dib.header.biWidth;
    const int height = dib.header.biHeight;
    const int stride = (width * 3 + 3) & ~3;
    int worst = 0;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* a = dib.bits.data() + static_cast<std::size_t>(height - 1 - y) * stride;
        const std::uint8_t* b = topDown.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width * 3; ++x)
            worst = std::max(worst, std::abs(int(a[x]) - int(b[x])));
    }
    return worst;
}

bool Shell(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TempDir::TempDir()
{
    std::random_device rd;
    m_path = std::filesystem::temp_directory_path() / ("pictrix-test-" + std::to_string(rd()));
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::vector<ProbedPicture> ProbePictures(const std::string& file)
{
    const std::string command = "ffprobe -v error -select_streams v:0 -show_entries frame=pict_type,pkt_pos "
                                "-of csv=p=0 '" +
                                file + "'";
    std::vector<ProbedPicture> pictures;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return pictures;
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) {
        // "pos,type," in either order; a position ffprobe does not know reads "N/A".
        std::int64_t pos = -1;
        char type = 0;
        for (char* field = std::strtok(line, ",\r\n"); field; field = std::strtok(nullptr, ",\r\n")) {
            if (field[0] >= '0' && field[0] <= '9')
                pos = std::strtoll(field, nullptr, 10);
            else if (field[1] == '\0' && field[0] >= 'A' && field[0] <= 'Z')
                type = field[0];
        }
        if (type)
            pictures.push_back({type, pos});
    }
    pclose(pipe);
    return pictures;
}

std::string MakeSource(const TempDir& dir, const std::string& kind)
{
    const std::string path = dir.File(kind + ".mpg");
    std::string inputs;
    if (kind == "gap")
        inputs = "-f lavfi -i testsrc2=size=352x240:rate=25:d=3 -itsoffset 1 "
                 "-f lavfi -i sine=frequency=700:sample_rate=48000:d=2 -c:a mp2";
    else if (kind == "bt709")
        inputs = "-f lavfi -i testsrc2=size=64x48:rate=25:d=0.2 -f lavfi -i sine=sample_rate=48000:d=0.2 "
                 "-c:a mp2 -colorspace bt709 -color_primaries bt709 -color_trc bt709";
    else if (kind == "dts")
        inputs = "-f lavfi -i testsrc2=size=352x240:rate=25:d=2 "
                 "-f lavfi -i sine=frequency=700:sample_rate=48000:d=2 -c:a dca -strict -2 -ac 2";
    else
        return {};
    const bool made = Shell("ffmpeg -v error -nostdin -y " + inputs +
                            " -map 0:v -map 1:a -c:v mpeg2video -g 12 -f vob '" + path + "'");
    return made ? path : std::string();
}

std::string DamagedCopy(const TempDir& dir, const std::string& file, std::size_t from, std::size_t to,
                        bool noise)
{
    auto bytes = ReadFile(file);
    to = std::min(to, bytes.size());
    if (noise) {
        std::mt19937 rng(7);
        for (std::size_t i = from; i < to; ++i)
            bytes[i] = static_cast<std::uint8_t>(rng());
    } else {
        bytes.resize(to);
    }
    const std::string path = dir.File(noise ? "noise.vob" : "cut.vob");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

double ToneFrequency(const std::vector<std::int16_t>& pcm, std::size_t begin, std::size_t end, int rate)
{
    end = std::min(end, pcm.size() / 2);
    if (end <= begin + 1 || rate <= 0)
        return 0;
    int crossings = 0;
    for (std::size_t i = begin + 1; i < end; ++i)
        crossings += (pcm[2 * (i - 1)] < 0) != (pcm[2 * i] < 0);
    return crossings / 2.0 / (static_cast<double>(end - begin) / rate);
}
