#include "EngineHarness.h"

#include "AppProfile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <random>

std::string Fixture(const std::string& name)
{
    const char* dir = std::getenv("VISTREL_FIXTURES");
    return std::string(dir ? dir : ".") + "/" + name;
}

std::wstring WFixture(const std::string& name)
{
    return fs::path(Fixture(name)).wstring();
}

TempFolder::TempFolder()
{
    std::random_device random;
    m_path = fs::temp_directory_path() / ("vistrel-engine-" + std::to_string(random()));
    fs::create_directories(m_path);
}

TempFolder::~TempFolder()
{
    std::error_code error;
    fs::remove_all(m_path, error);
}

EngineHarness::EngineHarness()
{
    out = temp / "out";
    fs::create_directories(out);
    fs::create_directories(temp / "config");
    fs::create_directories(temp / "state");
    setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
    setenv("XDG_STATE_HOME", (temp / "state").c_str(), 1);
    setenv("XDG_VIDEOS_DIR", (temp / "videos").c_str(), 1);
    SetApplicationProfile("VistrelTest", "Vistrel");
    doc = std::make_unique<CVistrelDoc>();
    doc->m_info.m_strHozon = out.wstring();
    doc->m_info.m_nInterLaced = 0;
    doc->m_info.m_nPerFile = 1;
    doc->m_nPreviewInterval = 1;
    host.Install();
    view = std::make_unique<CVistrelView>(*doc, host);
    doc->AttachView(view.get());
    view->OnCreate();
}

EngineHarness::~EngineHarness()
{
    view.reset();
    host.Uninstall();
    doc.reset();
}

int EngineHarness::Open(const std::string& fixture)
{
    const fs::path path = fixture.front() == '/' ? fs::path(fixture) : fs::path(Fixture(fixture));
    return view->OpenSource(path.wstring());
}

std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> EngineHarness::OutputFiles() const
{
    return FilesIn(out);
}

std::vector<int> EngineHarness::ImageNumbers(const std::string& extension) const
{
    std::vector<int> numbers;
    for (const auto& entry : fs::directory_iterator(out)) {
        const fs::path& p = entry.path();
        if (p.extension() != extension)
            continue;
        const std::string stem = p.stem().string();
        numbers.push_back(std::atoi(stem.substr(stem.find_last_of(' ') + 1).c_str()));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

fs::path WriteAviProject(const fs::path& folder, const std::string& name, const std::string& source,
                         int wavComp)
{
    return WriteAviProject(folder, name, std::vector<std::string>{source}, wavComp);
}

fs::path WriteAviProject(const fs::path& folder, const std::string& name,
                         const std::vector<std::string>& sources, int wavComp)
{
    const fs::path path = folder / name;
    std::ofstream ini(path);
    ini << "[SRC]\n";
    for (std::size_t i = 0; i < sources.size(); ++i)
        ini << "SRC_NAME" << std::setw(3) << std::setfill('0') << i << "=" << sources[i] << "\n";
    ini << "[DST]\nDST_NAME=" << (folder / "ignored.avi").string() << "\n"
        << "[AVI]\nAVI_HANDLER=" << MakeFourCC('M', 'J', 'P', 'G') << "\nAVI_QUALITY=70\nWAV_COMP=" << wavComp
        << "\n";
    return path;
}

std::string RunCapture(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        std::size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
            text.append(buffer.data(), n);
        pclose(pipe);
    }
    return text;
}

double StreamDuration(const std::string& path, const std::string& type)
{
    // Decoding the stream gives its real span, whatever the container's header says.
    const std::string text =
        RunCapture("ffprobe -v error -select_streams " + type +
                   ":0 -show_entries packet=pts_time,duration_time -of csv=p=0 '" + path + "'");
    double end = -1.0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string::npos)
            nl = text.size();
        const std::string line = text.substr(start, nl - start);
        start = nl + 1;
        const std::size_t comma = line.find(',');
        if (comma == std::string::npos)
            continue;
        const double pts = std::atof(line.substr(0, comma).c_str());
        const double duration = std::atof(line.substr(comma + 1).c_str());
        end = std::max(end, pts + duration);
    }
    return end;
}

int StreamCount(const std::string& path, const std::string& type)
{
    const std::string text = RunCapture("ffprobe -v error -select_streams " + type +
                                        " -show_entries stream=index -of csv=p=0 '" + path + "'");
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

std::pair<int, int> VideoSize(const std::string& path)
{
    const std::string text =
        RunCapture("ffprobe -v error -select_streams v:0 -show_entries stream=width,height "
                   "-of csv=p=0:s=x '" +
                   path + "'");
    int width = 0, height = 0;
    if (std::sscanf(text.c_str(), "%dx%d", &width, &height) != 2)
        return {0, 0};
    return {width, height};
}

int DecodedFrames(const std::string& path)
{
    const std::string text = RunCapture("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                                        "stream=nb_read_frames -of csv=p=0 '" +
                                        path + "'");
    return text.empty() ? 0 : std::atoi(text.c_str());
}
