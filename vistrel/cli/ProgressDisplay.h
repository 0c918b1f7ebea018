// CProgressDisplay: shows the progress of the running batch jobs on stderr.
//
// Text on a terminal: one line per running job, rewritten in place (the block is redrawn with ANSI
// cursor moves, at most four times a second); a finished job leaves its closing lines above the
// block. Text elsewhere: plain lines, a job's first report and then one every few seconds, and the
// closing lines. JSON: every report and every closing record as one JSON object per line (other
// lines are left out, so every line parses; a warning is an object of its own). None: only lines of their own
// (Message).
//
// UI thread only.
#pragma once

#include "JobProgress.h"

#include <chrono>
#include <cstdio>
#include <map>

enum class ProgressMode { None, Text, Json };

class CProgressDisplay
{
  public:
    CProgressDisplay(ProgressMode mode, bool terminal, std::FILE* out = stderr);
    CProgressDisplay(const CProgressDisplay&) = delete;
    CProgressDisplay& operator=(const CProgressDisplay&) = delete;

    ProgressMode Mode() const { return m_mode; }

    // A running job's report.
    void Update(const JobProgress& progress);
    // A job's closing record (done, failed, interrupted or skipped).
    void Finish(const JobProgress& progress);
    // A line of its own (an error line of the log, a closing remark); none in JSON.
    void Message(const QString& line);
    // A line that must reach the reader in every form: in JSON, an object {"warning": line}.
    void Warning(const QString& line);

  private:
    using Clock = std::chrono::steady_clock;

    void Print(const QStringList& lines);
    void PrintJson(const JobProgress& progress);
    void Redraw(const QStringList& above);

    ProgressMode m_mode;
    bool m_terminal;
    std::FILE* m_out;
    std::map<int, QString> m_live; // running jobs' lines by job number (terminal)
    int m_drawn = 0;               // lines of the block on the screen
    Clock::time_point m_lastDraw;
    std::map<int, Clock::time_point> m_lastPlain; // per job (plain lines)
};
