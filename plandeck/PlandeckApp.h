// CPlandeckApp: the Plandeck program. InitInstance opens the application profile at the registry
// position of "Setting.ini", takes the language chosen in Vistrel (LangSetting.h), shows the wizard modally
// with Plandeck's pictures and the shared encoder dialogs, and returns FALSE: the program ends when the
// wizard closes. A QApplication must exist.
#pragma once

#include "wintypes.h"

class CPlandeckApp
{
  public:
    static constexpr const char* kAppName = "Plandeck";

    virtual ~CPlandeckApp() = default;
    virtual BOOL InitInstance();
};
