// The configuration and about dialogs of the compressors (ICM_CONFIGURE, ICM_ABOUT).
//
// The programs with windows install the Qt dialogs (CodecChoosers.h) at start-up; tests and
// headless programs install their own object, which receives the same fields and texts. With none
// installed, Configure answers "cancelled" and About shows nothing. VfwSetCompressorDialogUi does not take
// ownership: the object must outlive its installation. Call from the thread that runs the dialogs.
#pragma once

#include <string>
#include <vector>

struct VfwConfigField {
    std::string label;
    std::vector<std::string> choices;
    int value; // index into choices
};

class IVfwCompressorDialogUi
{
  public:
    virtual ~IVfwCompressorDialogUi() = default;
    // owner: the parent window (a QWidget*) or null. Returns true after OK with the fields' values
    // updated, false after cancel with them untouched.
    virtual bool Configure(void* owner, const std::string& title, std::vector<VfwConfigField>& fields) = 0;
    virtual void About(void* owner, const std::string& title, const std::string& text) = 0;
};

// Null removes the installed dialogs.
void VfwSetCompressorDialogUi(IVfwCompressorDialogUi* ui);
IVfwCompressorDialogUi* VfwCompressorDialogUi();
