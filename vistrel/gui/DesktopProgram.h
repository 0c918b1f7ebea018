// CDesktopProgram: the desktop program as main() starts it: the application with its frame, the
// widget host in the frame's view area and the controller over both, then the file of the command
// line. A file that cannot be opened is reported (which file and why) and the window stays open.
//
// Needs a QApplication; the caller runs its event loop after Start. UI thread only.
#pragma once

#include "VistrelApp.h"

#include <QString>
#include <QStringList>

#include <memory>

class CVistrelView;
class CWidgetHost;

class CDesktopProgram
{
  public:
    CDesktopProgram();
    ~CDesktopProgram();
    CDesktopProgram(const CDesktopProgram&) = delete;
    CDesktopProgram& operator=(const CDesktopProgram&) = delete;

    // options: the program's options; file: the file to open, empty for none, relative to the
    // working folder. False when the
    // program should end at once.
    bool Start(const QStringList& options, const QString& file);

    CVistrelApp& App() { return m_app; }
    // Null before Start.
    CWidgetHost* Host() const { return m_host; }
    CVistrelView* View() const { return m_view.get(); }

  private:
    CVistrelApp m_app;
    CWidgetHost* m_host = nullptr; // owned by the frame once attached
    std::unique_ptr<CVistrelView> m_view;
};
