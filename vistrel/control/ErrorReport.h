// ReportError: how the view reports an error number, once.
//
// Nothing happens for 0 and -2. Otherwise the engine stops, the file-information window closes, and
// the report goes either to the log program (in a batch: four lines, no box) or to a message box.
// Then the two-pass switches are adjusted: 814 sets and 810 clears the WMA switch of the audio
// settings while an audio extraction runs; otherwise 814 sets and 810 and 3005 clear the WMV switch of
// the output settings. The change is made in memory; the records store themselves. UI thread only.
#pragma once

#include <QString>

class CVistrelDoc;

// What a report needs from the view and its screen; the controller implements it.
class IErrorReportHost
{
  public:
    virtual ~IErrorReportHost() = default;
    // The batch number of the running project; 0 when not in a batch.
    virtual int BatchNo() const = 0;
    // The path of the project file being run in a batch.
    virtual QString BatchProjectPath() const = 0;
    virtual void CloseInfoWindow() = 0;
    // One line to the log program "Quillet" (CSendLogMsg), plus whatever else the host does with it.
    virtual void SendLog(const QString& line) = 0;
    // A modal error box owned by the view, with an OK button.
    virtual void ShowErrorBox(const QString& caption, const QString& text) = 0;
};

// detail, when not empty, follows the number's text (on the same log line, on its own line in a box).
void ReportError(int number, CVistrelDoc& doc, IErrorReportHost& host, const QString& detail = QString());

// The two-pass adjustment alone (step 6 of a report).
void AdjustTwoPassSwitches(int number, CVistrelDoc& doc);
