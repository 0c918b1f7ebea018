// The built-in format chooser: a modal Qt dialog with a format tag list and the attributes of the
// chosen tag, started on the initial format.
#pragma once

#include "AcmChooser.h"

class AcmChooserDialogUi : public IAcmFormatChooserUi
{
  public:
    int Choose(void* owner, const std::wstring& title, const std::vector<AcmFormatChoice>& formats,
               int initial) override;
};
