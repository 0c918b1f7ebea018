// CTimeMmanager: a millisecond stopwatch that accumulates the time spent working in a run, without
// the time spent in message handling and pauses (Start before work, Accumulate after it).
// Times come from a monotonic clock; the total wraps like the 32-bit millisecond counter it models.
// One owner thread.
#pragma once

#include "wintypes.h"

class CTimeMmanager
{
  public:
    CTimeMmanager();
    virtual ~CTimeMmanager();
    virtual DWORD Start();              // start := now; returns it
    virtual void Clear();               // total := 0
    virtual void SetLimit(DWORD limit); // ms
    virtual DWORD Accumulate();         // total += now - start; returns total
    virtual DWORD GetTotal();
    virtual DWORD Elapsed(); // now - start
    virtual BOOL IsOver();   // limit < Elapsed

  private:
    static DWORD Now();

    DWORD m_dwStart;
    DWORD m_dwLimit = 0;
    DWORD m_dwTotal = 0;
};
