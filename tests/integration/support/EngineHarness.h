// Test support: a controller with the headless host over the shared media fixtures, in a temporary
// folder that also holds the settings store (XDG_CONFIG_HOME), so no test touches a user's files.
#pragma once

#include "HeadlessHost.h"
#include "VistrelDoc.h"
#include "VistrelView.h"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

// A fixture file's path (VISTREL_FIXTURES + "/" + name).
std::string Fixture(const std::string& name);
std::wstring WFixture(const std::string& name);

class TempFolder
{
  public:
    TempFolder();
    ~TempFolder();
    const fs::path& Path() const { return m_path; }
    fs::path operator/(const std::string& name) const { return m_path / name; }

  private:
    fs::path m_path;
};

// Doc + headless host + view, output folder <temp>/out, no deinterlacing, preview every picture.
struct EngineHarness {
    EngineHarness();
    ~EngineHarness();

    // Opens a fixture (or any path); asserts nothing.
    int Open(const std::string& fixture);
    // Plays with the given switches already set on doc; returns when the run has ended.
    void Play() { view->OnPlay(); }
    // Names of the files in the output folder, sorted.
    std::vector<std::string> OutputFiles() const;
    // Picture numbers of the image files of one extension (".jpg") in the output folder, sorted.
    std::vector<int> ImageNumbers(const std::string& extension) const;

    TempFolder temp;
    fs::path out;
    std::unique_ptr<CVistrelDoc> doc;
    CHeadlessHost host;
    std::unique_ptr<CVistrelView> view;
};

// Names of the files in a folder, sorted.
std::vector<std::string> FilesIn(const fs::path& folder);

// A project as the wizard writes it into folder/name: one source, AVI output with MJPG, audio on
// (wavComp 1) or off (0).
fs::path WriteAviProject(const fs::path& folder, const std::string& name, const std::string& source,
                         int wavComp);
// The same with a list of sources, which the run takes as one.
fs::path WriteAviProject(const fs::path& folder, const std::string& name,
                         const std::vector<std::string>& sources, int wavComp);

// ffprobe: duration in seconds of the stream of the given type ("v" or "a") in a file; -1 when none.
double StreamDuration(const std::string& path, const std::string& type);
// ffprobe: number of streams of a type.
int StreamCount(const std::string& path, const std::string& type);
// ffprobe: width and height of the first video stream (or of an image file); 0 x 0 when none.
std::pair<int, int> VideoSize(const std::string& path);
// ffprobe: the pictures that decoding the first video stream gives.
int DecodedFrames(const std::string& path);
// Runs a command and returns its standard output.
std::string RunCapture(const std::string& command);
