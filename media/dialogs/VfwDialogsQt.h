// The built-in compressor dialogs: a modal form with one list per configuration field, and an
// about box.
#pragma once

#include "VfwDialogs.h"

class VfwQtCompressorDialogUi : public IVfwCompressorDialogUi
{
  public:
    bool Configure(void* owner, const std::string& title, std::vector<VfwConfigField>& fields) override;
    void About(void* owner, const std::string& title, const std::string& text) override;
};
