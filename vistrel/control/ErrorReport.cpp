#include "ErrorReport.h"

#include "ErrorText.h"
#include "VistrelDoc.h"

namespace {

constexpr int kTwoPassNeeded = 814;
constexpr int kVbrInitFailed = 810;
constexpr int kTwoPassInitFailed = 3005;

} // namespace

void AdjustTwoPassSwitches(int number, CVistrelDoc& doc)
{
    if (doc.m_bExtracting) {
        if (number == kTwoPassNeeded)
            doc.m_audioInfo.m_nWma2Pass = 1;
        else if (number == kVbrInitFailed)
            doc.m_audioInfo.m_nWma2Pass = 0;
        return;
    }
    if (number == kTwoPassNeeded)
        doc.m_info.m_nWMV2Pass = 1;
    else if (number == kVbrInitFailed || number == kTwoPassInitFailed)
        doc.m_info.m_nWMV2Pass = 0;
}

void ReportError(int number, CVistrelDoc& doc, IErrorReportHost& host)
{
    const QString caption = ErrorCaption(number);
    const QString text = GetErrorText(number);
    if (text.isEmpty())
        return;
    doc.m_nState = kStateStopped;
    host.CloseInfoWindow();
    if (const int batchNo = host.BatchNo()) {
        host.SendLog(QString::asprintf("Bat No.%04d ", batchNo));
        host.SendLog(host.BatchProjectPath());
        host.SendLog(caption + QStringLiteral(" - ") + text);
        host.SendLog(QString());
    } else {
        host.ShowErrorBox(caption, caption + QStringLiteral("\n\n") + text);
    }
    AdjustTwoPassSwitches(number, doc);
}
