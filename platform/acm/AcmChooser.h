// The format chooser that acmFormatChoose shows.
//
// The programs with windows install the Qt chooser (CodecChoosers.h) at start-up; tests and
// headless programs install their own, which receives the same list of formats and returns its
// pick. With none installed every choice is cancelled. AcmSetFormatChooserUi does
// not take ownership: the installed object must outlive its installation. Call from the thread that
// runs the dialogs.
#pragma once

#include "AcmFormatTable.h"

#include <string>
#include <vector>

class IAcmFormatChooserUi
{
  public:
    virtual ~IAcmFormatChooserUi() = default;
    // owner: the parent window (a QWidget*) or null; initial: index of the start format, or -1.
    // Returns the index of the chosen format, or -1 when the user cancelled.
    virtual int Choose(void* owner, const std::wstring& title, const std::vector<AcmFormatChoice>& formats,
                       int initial) = 0;
};

// Null removes the installed chooser.
void AcmSetFormatChooserUi(IAcmFormatChooserUi* ui);
IAcmFormatChooserUi* AcmFormatChooserUi();
