#include "AcmChooser.h"

namespace
{

// Without a program's chooser there is nobody to ask: the choice is cancelled.
class NoChooser : public IAcmFormatChooserUi
{
  public:
    int Choose(void*, const std::wstring&, const std::vector<AcmFormatChoice>&, int) override { return -1; }
};

IAcmFormatChooserUi* g_chooser = nullptr;

} // namespace

void AcmSetFormatChooserUi(IAcmFormatChooserUi* ui)
{
    g_chooser = ui;
}

IAcmFormatChooserUi* AcmFormatChooserUi()
{
    static NoChooser none;
    return g_chooser ? g_chooser : &none;
}
