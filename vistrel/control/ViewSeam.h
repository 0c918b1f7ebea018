// What the frame and the document need from the view, the controller CVistrelView. The controller
// implements this interface and is attached with CMainFrame::AttachView together with the widget
// that shows it; until then the frame shows an empty view area, the view's commands are disabled and
// no source can be opened. The controller outlives neither the frame nor the document. UI thread only.
#pragma once

#include "CommandTarget.h"

#include <string>

class IViewSeam : public ICommandTarget
{
  public:
    // Opens a source through the view's source routines; 0 on success, else an error number.
    virtual int OpenSource(const std::wstring& path) = 0;
    // A source may be opened now: no run, not even a one-picture one, uses the decoder.
    virtual bool CanOpenSource() const = 0;
    // Threads that write an output run's files, from the next run on.
    virtual void SetThreads(int threads) = 0;
};
