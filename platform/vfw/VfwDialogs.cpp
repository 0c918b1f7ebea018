#include "VfwDialogs.h"

namespace
{

// Without a program's dialogs there is nobody to ask: configuring is cancelled, about shows nothing.
class NoDialogs : public IVfwCompressorDialogUi
{
  public:
    bool Configure(void*, const std::string&, std::vector<VfwConfigField>&) override { return false; }
    void About(void*, const std::string&, const std::string&) override {}
};

IVfwCompressorDialogUi* g_ui = nullptr;

} // namespace

void VfwSetCompressorDialogUi(IVfwCompressorDialogUi* ui)
{
    g_ui = ui;
}

IVfwCompressorDialogUi* VfwCompressorDialogUi()
{
    static NoDialogs none;
    return g_ui ? g_ui : &none;
}
