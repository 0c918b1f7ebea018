// What the batch dialog drives: the view's side of a batch ("WM_BATSTART" and "WM_BATSTOP").
//
// Start runs one project to its end under the batch number the dialog gives it (the number of its
// "Enc%04d_" names) and returns only then, with how it ended; meanwhile it pumps events, so the dialog
// (Bat Stop, the tray icon, the list) keeps working re-entrantly. It reports its own errors. Stop asks the
// running project to end; the view may ask the user first and go on when the answer is No. Log writes a line
// to the batch's log. UI thread only.
#pragma once

#include "EndCommand.h"

#include <functional>
#include <string>

class IBatchTarget
{
  public:
    virtual ~IBatchTarget() = default;
    // The dialog goes on to the next project whatever the end was.
    virtual ProjectEnd Start(const std::wstring& projectPath, int number) = 0;
    virtual void Stop() = 0;
    virtual void Log(const std::wstring& /*line*/) {}
};

// A target made of two functions, for a view that hands its handlers over as such.
class CBatchFunctions : public IBatchTarget
{
  public:
    CBatchFunctions(std::function<ProjectEnd(const std::wstring&, int)> start, std::function<void()> stop,
                    std::function<void(const std::wstring&)> log = {})
        : m_start(std::move(start)), m_stop(std::move(stop)), m_log(std::move(log))
    {
    }
    ProjectEnd Start(const std::wstring& projectPath, int number) override
    {
        return m_start ? m_start(projectPath, number) : ProjectEnd{};
    }
    void Stop() override
    {
        if (m_stop)
            m_stop();
    }
    void Log(const std::wstring& line) override
    {
        if (m_log)
            m_log(line);
    }

  private:
    std::function<ProjectEnd(const std::wstring&, int)> m_start;
    std::function<void()> m_stop;
    std::function<void(const std::wstring&)> m_log;
};
