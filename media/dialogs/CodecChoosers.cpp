#include "CodecChoosers.h"

#include "AcmChooserDialog.h"
#include "VfwDialogsQt.h"

void InstallCodecChoosers()
{
    static AcmChooserDialogUi formats;
    static VfwQtCompressorDialogUi compressors;
    AcmSetFormatChooserUi(&formats);
    VfwSetCompressorDialogUi(&compressors);
}
