// CVistrelApp: start-up of the GUI program and the application's own commands (Help, About, Exit,
// the recent-file list).
//
// InitInstance reads the registry position from "Setting.ini", opens the application profile
// "Vistrel" below it, applies the stored language choice, loads the recent files, makes the document
// and the frame (in the language of the language rule), opens a file given on the command line, then centres
// and shows the frame. The controller is attached to the frame by whoever creates it
// (CMainFrame::AttachView). Needs a QApplication; UI thread only.
#pragma once

#include "CommandTarget.h"
#include "HelpFiles.h"
#include "RecentFileList.h"
#include "wintypes.h"

#include <QStringList>
#include <memory>
#include <utility>

class CMainFrame;
class CProcessPriority;
class CVistrelDoc;

class CVistrelApp : public ICommandTarget
{
  public:
    CVistrelApp();
    ~CVistrelApp() override;

    // args: the program's arguments without the program name; the first that does not start with
    // "-" is a file to open (a failure is shown and the program goes on). FALSE when the program
    // should end.
    BOOL InitInstance(const QStringList& args);

    // Opens a document: asks the document to close the current one (refused while a run is
    // active), opens the path and records it in the recent files and the title. Shows the failure
    // (the path and why) and returns FALSE. The path is taken by value: opening reorders the recent
    // files, which the caller's path may belong to.
    BOOL OpenDocumentFile(QString path);

    CMainFrame* Frame() const { return m_frame.get(); }
    CVistrelDoc* Doc() const { return m_doc.get(); }
    CRecentFileList& RecentFiles() { return m_recent; }

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;

    // Runs the version dialog (white background, black text, no owner).
    static void ShowAbout();
    // How Help opens the help page (the desktop's URL handler unless replaced).
    void SetUrlOpener(UrlOpener open) { m_openUrl = std::move(open); }

  private:
    // Opens the help page, or names its file in a message when nothing can show it.
    void ShowHelp();

    UrlOpener m_openUrl;
    CRecentFileList m_recent;
    std::unique_ptr<CProcessPriority> m_priority;
    std::unique_ptr<CVistrelDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
};
