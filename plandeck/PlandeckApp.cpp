#include "PlandeckApp.h"

#include "AppProfile.h"
#include "EncoderSettingsUi.h"
#include "Lang.h"
#include "LangSetting.h"
#include "PathChooser.h"
#include "RegPos.h"
#include "Sheet.h"
#include "WizardArt.h"

BOOL CPlandeckApp::InitInstance()
{
    const std::string regPos = ReadRegPos();
    SetApplicationProfile(regPos, kAppName);
    // The language the user chose in Vistrel.
    SetLangChoice(LoadLangChoice(VistrelProfile(regPos)));
    CMediaEncoderSettingsUi dialogs;
    CSheet sheet(dialogs, DefaultPathChooser(), WizardWatermark(), WizardHeader());
    sheet.exec();
    return FALSE;
}
