// Plandeck: the wizard that writes batch project files for Vistrel.
#include "CodecChoosers.h"
#include "PlandeckApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    InstallCodecChoosers();
    CPlandeckApp app;
    app.InitInstance();
    return 0;
}
