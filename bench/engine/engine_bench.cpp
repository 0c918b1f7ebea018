// Pictures per second of the whole job through the controller with the headless host: open the
// source, play with the outputs on, close the files. Beside each job the ffmpeg command that does
// the same work is timed in the same run; the best of three runs of each is reported.
#include "AppProfile.h"
#include "HeadlessHost.h"
#include "VistrelDoc.h"
#include "VistrelView.h"
#include "avi/EncAVI2.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace
{

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Fresh(const fs::path& dir)
{
    fs::remove_all(dir);
    fs::create_directories(dir);
}

// One engine job; returns seconds, pictures into *pictures.
double EngineJob(const std::string& source, const fs::path& out, bool avi, int* pictures)
{
    Fresh(out);
    CHeadlessHost host;
    host.Install();
    CVistrelDoc doc;
    doc.m_info.m_strHozon = out.wstring();
    doc.m_info.m_nInterLaced = 0;
    doc.m_info.m_nPerFile = 1;
    doc.m_info.m_nQuality = 100;
    doc.m_nPreviewInterval = 10000;
    const Clock::time_point start = Clock::now();
    double seconds = 0;
    {
        CVistrelView view(doc, host);
        doc.AttachView(&view);
        view.OnCreate();
        if (view.OpenSource(fs::path(source).wstring()) != 0) {
            std::fprintf(stderr, "cannot open %s\n", source.c_str());
            std::exit(1);
        }
        if (avi) {
            doc.m_bOutAVI = TRUE;
            view.Avi().GetSetting().m_fccHandler = MakeFourCC('M', 'J', 'P', 'G');
            view.Avi().GetSetting().m_nQuality = 100;
        } else {
            doc.m_bOutJPG = TRUE;
        }
        view.OnPlay();
        *pictures = view.FrameCount();
        doc.AttachView(nullptr);
    }
    seconds = Seconds(start);
    if (!host.errorBoxes.empty()) {
        std::fprintf(stderr, "engine error: %ls\n", host.errorBoxes[0].text.c_str());
        std::exit(1);
    }
    return seconds;
}

double FfmpegJob(const std::string& source, const fs::path& out, bool avi)
{
    Fresh(out);
    const std::string command = avi ? "ffmpeg -nostdin -v error -i '" + source +
                                          "' -map 0:v:0 -map 0:a:0 -c:v mjpeg -q:v 1 -qmin 1 " +
                                          "-c:a pcm_s16le -ac 2 '" + (out / "peer.avi").string() + "'"
                                    : "ffmpeg -nostdin -v error -i '" + source +
                                          "' -map 0:v:0 -q:v 1 -qmin 1 '" + (out / "peer %07d.jpg").string() +
                                          "'";
    const Clock::time_point start = Clock::now();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", command.c_str());
        std::exit(1);
    }
    return Seconds(start);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const char* fixtures = std::getenv("VISTREL_FIXTURES");
    const std::string source = argc > 1 ? argv[1] : std::string(fixtures ? fixtures : ".") + "/dvd/whole.vob";
    const fs::path work = fs::temp_directory_path() / "vistrel-bench-engine";
    fs::create_directories(work / "config");
    setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
    SetApplicationProfile("VistrelBench", "Vistrel");

    std::printf("%-34s %10s %10s %10s %8s\n", "job", "pictures", "vistrel/s", "ffmpeg/s", "ratio");
    for (const bool avi : {false, true}) {
        double best = 1e30, bestPeer = 1e30;
        int pictures = 0;
        for (int run = 0; run < 3; ++run) {
            best = std::min(best, EngineJob(source, work / "engine", avi, &pictures));
            bestPeer = std::min(bestPeer, FfmpegJob(source, work / "ffmpeg", avi));
        }
        const double rate = pictures / best;
        const double peer = pictures / bestPeer;
        std::printf("%-34s %10d %10.1f %10.1f %8.2f\n",
                    avi ? "MJPG AVI + PCM (quality 100)" : "JPEG every picture (quality 100)", pictures, rate,
                    peer, rate / peer);
    }
    fs::remove_all(work);
    return 0;
}
