/*
 * Maps error numbers to pairs of string-table ids through a fixed table and loads the text in the
 * current language. ErrorTextId is the single lookup that GetErrorText builds on, and ErrorNumbers
 * walks the same table. ErrorCaption formats the number alone, so even a number the table lacks
 * gets a caption.
 */
#include "ErrorText.h"

#include "Lang.h"

namespace
{

// One row per error number; each row uses two consecutive string ids, the Japanese one and the one
// after it.
struct CErrorEntry {
    int number;
    int jpId; // the English text is at jpId + 1
};

// The lookup scans rows in order and returns at the first match, so row order matters only to
// which duplicate would win and to the order ErrorNumbers reports.
constexpr CErrorEntry kErrorTable[] = {
    {kErrFrameNotAcquired, 43107},
    {kErrUnsupportedFileFormat, 43105},
    {kErrUnknownException, 43115},
    {kErrFileOpen, 43101},
    {kErrUnsupportedExtension, 43103},
    {kErrId3Tag, 43261},
    {kErrBufferOverflow, 43263},
    {kErrSave, 43109},
    {kErrNoMemory, 43111},
    {kErrOutput, 43113},
    {kErrPictureOpen, 43117},
    {kErrNoImageFolder, 43119},
    {kErrImageFolderEmpty, 43121},
    {kErrImageFileOpen, 43123},
    {kErrImageFileInfo, 43125},
    {kErrImageFileColors, 43127},
    {kErrNoPcm, 43129},
    {kErrWmaInit, 43219},
    {kErrUnsupportedProfile, 43221},
    {kErrNoSystemIndex, 43223},
    {kErrWmaFinish, 43225},
    {kErrWmaOutput, 43227},
    {kErrAudioWrite, 43229},
    {kErrAudioPassBegin, 43231},
    {kErrAudioVbrWrite, 43233},
    {kErrWmaProfileFile, 43235},
    {kErrAudioPassEnd, 43237},
    {kErrAudioNeedsTwoPasses, 43239},
    {kErrNegativeAudioBuffer, 43241},
    {kErrNotMpegAudio, 43257},
    {kErrMpegAudioDecode, 43259},
    {kErrAudioOutput, 43265},
    {kErrAcmOpen, 43267},
    {kErrUnsupportedAudioFile, 43269},
    {kErrAviOpen, 43131},
    {kErrAviFileInfo, 43133},
    {kErrAviStream, 43135},
    {kErrAviStreamInfo, 43137},
    {kErrAviNoVideo, 43139},
    {kErrAviStreamRead, 43141},
    {kErrAviStreamFormat, 43143},
    {kErrAviAudioRead, 43145},
    {kErrAviNoAudio, 43147},
    {kErrAviCreate, 43149},
    {kErrAviCodecChoice, 43151},
    {kErrAviStreamCreate, 43153},
    {kErrAviCodecSetting, 43155},
    {kErrAviFormat, 43157},
    {kErrAviVideoWrite, 43159},
    {kErrAviAudioStreamInfo, 43161},
    {kErrAviAudioStreamRead, 43163},
    {kErrAviAudioStreamSetting, 43165},
    {kErrAviAudioWrite, 43167},
    {kErrAviCompressorStart, 43169},
    {kErrAviNoCompressedFrame, 43171},
    {kErrWmvSystemProfile, 43173},
    {kErrWmvOutput, 43175},
    {kErrWmvHeader, 43177},
    {kErrWmvProfileFile, 43179},
    {kErrWmvVideoPassBegin, 43181},
    {kErrWmvVideoPassEnd, 43183},
    {kErrWmvVideoWrite, 43185},
    {kErrMp4NoEncoder, 43335},
    {kErrMp4Create, 43337},
    {kErrMp4EncoderSetup, 43339},
    {kErrMp4VideoWrite, 43341},
    {kErrMp4AudioWrite, 43343},
    {kErrMp4Finish, 43345},
    {kErrPlugin, 43187},
    {kErrPluginFileInfo, 43189},
    {kErrPluginStreamInfo, 43191},
    {kErrPluginNoVideo, 43193},
    {kErrShowLoad, 43195},
    {kErrShowRun, 43197},
    {kErrShowConnect, 43199},
    {kErrShowRender, 43201},
    {kErrShowOther, 43203},
    {kErrOpenSource, 43207},
    {kErrWavRead, 43209},
    {kErrNotWav, 43213},
    {kErrNotPcm16Stereo, 43211},
    {kErrWavCreate, 43215},
    {kErrAviHandler, 43217},
    {kErrProjectValue, 43351},
    {kErrNotWmv, 43205},
    {kErrWmvReaderOpen, 43243},
    {kErrWmvCodecLoad, 43245},
    {kErrWmvProcessing, 43247},
    {kErrWmvInfoGet, 43249},
    {kErrWmvInfoSet, 43251},
    {kErrWmvEncInit, 43253},
    {kErrWmvFileCreate, 43255},
    {kErrFlvFileOpen, 43291},
    {kErrFlvFileCreate, 43293},
    {kErrFlvFileSeek, 43295},
    {kErrFlvFileTell, 43297},
    {kErrFlvFileRead, 43299},
    {kErrFlvAviCreate, 43301},
    {kErrFlvHeaderRead, 43303},
    {kErrNotFlv, 43305},
    {kErrFlvNoStreams, 43307},
    {kErrFlvTagRead, 43309},
    {kErrFlvContents, 43311},
    {kErrFlvAudioSize, 43313},
    {kErrFlvVideoSize, 43315},
    {kErrFlvHeaderWrite, 43317},
    {kErrFlvTagSizeWrite, 43319},
    {kErrFlvMetaWrite, 43321},
    {kErrFlvTagWrite, 43323},
    {kErrFlvFormat, 43325},
    {kErrFlvTimestamp, 43327},
    {kErrFlvNoVideoTag, 43329},
    {kErrFlvNoAudioTag, 43331},
    {kErrFlvUnsupported, 43333},
};

} // namespace

int ErrorTextId(int number)
{
    // These two are tested before the table, so they give 0, meaning no text, whatever the table
    // holds.
    if (number == kNoError || number == kErrorCancelled)
        return 0;
    for (const CErrorEntry& entry : kErrorTable)
        if (entry.number == number)
            return entry.jpId;
    // Any number without a row falls back to the shared pair kOtherErrorsJpId and kOtherErrorsJpId
    // + 1, so GetErrorText is empty only for 0 and -2.
    return kOtherErrorsJpId;
}

QString GetErrorText(int number)
{
    const int id = ErrorTextId(number);
    // For kErrFileOpen the id is 43101, so the Japanese id 43101 and the English id 43102 are
    // passed and the language rule picks one.
    return id ? LoadLangString(id, id + 1) : QString();
}

QString ErrorCaption(int number)
{
    // The width is a minimum only: 12345 gives "Error.No.12345".
    return QString::asprintf("Error.No.%04d", number);
}

std::vector<int> ErrorNumbers()
{
    // Collects only the numbers, one per table row in table order.
    std::vector<int> numbers;
    for (const CErrorEntry& entry : kErrorTable)
        numbers.push_back(entry.number);
    return numbers;
}
