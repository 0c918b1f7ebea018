// Sample-rate change of 16-bit stereo PCM by nearest-earlier-frame selection, no filtering.
//
// SetRate(input, output) sets the step input / output; both start at 48000, so Convert passes data
// through until SetRate is called. Convert(in, bytes, out) converts bytes / 4 whole frames, each call
// on its own (no phase carried between calls), sets *out to the converted frames and returns their
// length in bytes. With equal rates *out = in and bytes is returned: nothing is copied. Otherwise
// *out points into a buffer this object owns, valid until the next Convert or the object's end; it
// only grows. A null out, a null in with bytes > 0, a negative byte count, a rate pair that gives
// no positive finite step, or a buffer that cannot be allocated: *out = null (when out is given)
// and 0 is returned.
// One thread per object.
#pragma once

#include "MemBuff.h"

class CPCMConvHzFilter
{
  public:
    CPCMConvHzFilter();
    virtual ~CPCMConvHzFilter();

    void SetRate(int inputRate, int outputRate);
    int Convert(const short* in, int bytes, const short** out);

    int GetInputRate() const { return m_inputRate; }
    int GetOutputRate() const { return m_outputRate; }

  private:
    CMemBuffBase<short> m_outBuff;
    int m_capacity = 0;
    int m_outputRate = 48000;
    int m_inputRate = 48000;
    double m_step = 0.0;
};
