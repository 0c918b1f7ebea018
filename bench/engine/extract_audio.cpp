// The unconverted audio extraction of the controller as a command, for bench/compare.sh (the batch
// command line has no extraction): extract_audio SOURCE OUTDIR writes SOURCE's first audio track
// into OUTDIR as the decoder stores it, with the settings kept under $XDG_CONFIG_HOME.
#include "AppProfile.h"
#include "HeadlessHost.h"
#include "VistrelDoc.h"
#include "VistrelView.h"

#include <QCoreApplication>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE OUTDIR\n", argv[0]);
        return 2;
    }
    SetApplicationProfile("VistrelBench", "Vistrel");
    CHeadlessHost host;
    host.Install();
    host.extractKind = 0;
    CVistrelDoc doc;
    doc.m_info.m_strHozon = fs::absolute(argv[2]).wstring();
    int error = 0;
    {
        CVistrelView view(doc, host);
        doc.AttachView(&view);
        view.OnCreate();
        if (view.OpenSource(fs::absolute(argv[1]).wstring()) != 0) {
            std::fprintf(stderr, "cannot open %s\n", argv[1]);
            return 1;
        }
        view.OnExtractAudio();
        doc.AttachView(nullptr);
    }
    for (const auto& box : host.errorBoxes) {
        std::fprintf(stderr, "%ls\n", box.text.c_str());
        error = 1;
    }
    return error;
}
