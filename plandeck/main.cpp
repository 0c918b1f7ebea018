// Plandeck: the wizard that writes batch project files for Vistrel.
#include "CodecChoosers.h"
#include "PlandeckApp.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Answered before any window: no display is needed.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("plandeck %s\n", PLANDECK_VERSION_TEXT);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(
                "usage: plandeck\n\nA wizard that writes project files for Vistrel's batch conversion.\n");
            return 0;
        }
    }
    QApplication application(argc, argv);
    InstallCodecChoosers();
    CPlandeckApp app;
    app.InitInstance();
    return 0;
}
