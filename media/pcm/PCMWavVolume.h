// Volume scaling of interleaved PCM, in place.
//
// Apply scales `bytes` bytes at pcm by volumePercent / 100: 16-bit signed samples (bytes / 2 of
// them; an odd trailing byte is left alone) or 8-bit unsigned samples centred on 127, saturating at
// the sample range. 100 changes nothing; other widths are left unchanged. Returns pcm. The samples
// need no particular alignment. A null pcm or a negative byte count changes nothing.
#pragma once

class CPCMWavVolume
{
  public:
    virtual ~CPCMWavVolume();

    static void* Apply(void* pcm, int bytes, int volumePercent, int bitsPerSample);
};
