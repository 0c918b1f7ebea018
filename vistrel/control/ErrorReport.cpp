/*
 * Turns an error number into one report and then adjusts the two-pass switches. ReportError stops
 * the engine and reports first, then calls AdjustTwoPassSwitches as its last step.
 */
#include "ErrorReport.h"

#include "ErrorNumbers.h"
#include "ErrorText.h"
#include "VistrelDoc.h"

void AdjustTwoPassSwitches(int number, CVistrelDoc& doc)
{
    // During an audio extraction only the audio settings' WMA switch changes, and
    // kErrWmvVideoPassBegin leaves it as it is.
    if (doc.m_bExtracting) {
        if (number == kErrAudioNeedsTwoPasses)
            doc.m_audioInfo.m_nWma2Pass = 1;
        else if (number == kErrAudioPassBegin)
            doc.m_audioInfo.m_nWma2Pass = 0;
        return;
    }
    if (number == kErrAudioNeedsTwoPasses)
        doc.m_info.m_wmv.twoPass = 1;
    else if (number == kErrAudioPassBegin || number == kErrWmvVideoPassBegin)
        doc.m_info.m_wmv.twoPass = 0;
}

void ReportError(int number, CVistrelDoc& doc, IErrorReportHost& host, const QString& detail)
{
    const QString caption = ErrorCaption(number);
    const QString text = GetErrorText(number);
    // An empty text, which 0 and -2 give, ends the call before the state, the window or the
    // switches change.
    if (text.isEmpty())
        return;
    doc.m_nState = kStateStopped;
    host.CloseInfoWindow();
    // A nonzero batch number sends the number, the project path, the message and an empty
    // separator line to the log; otherwise a box is shown.
    if (const int batchNo = host.BatchNo()) {
        host.SendLog(QString::asprintf("Bat No.%04d ", batchNo));
        host.SendLog(host.BatchProjectPath());
        host.SendLog(caption + QStringLiteral(" - ") + text +
                     (detail.isEmpty() ? QString() : QLatin1Char(' ') + detail));
        host.SendLog(QString());
    } else {
        host.ShowErrorBox(caption, caption + QStringLiteral("\n\n") + text +
                                       (detail.isEmpty() ? QString() : QLatin1Char('\n') + detail));
    }
    AdjustTwoPassSwitches(number, doc);
}
