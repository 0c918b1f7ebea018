// A format chooser for tests: picks the installed format that matches the wanted record's tag,
// rate, channels, bits and average byte rate, or cancels. Installed for the life of the object.
#pragma once

#include "AcmChooser.h"

class ScriptedChooser : public IAcmFormatChooserUi
{
  public:
    ScriptedChooser() { AcmSetFormatChooserUi(this); }
    ~ScriptedChooser() override { AcmSetFormatChooserUi(nullptr); }

    // tag 0 cancels the chooser.
    void Want(WORD tag, DWORD rate, WORD channels, WORD bits = 0, DWORD avgBytes = 0)
    {
        m_tag = tag;
        m_rate = rate;
        m_channels = channels;
        m_bits = bits;
        m_avg = avgBytes;
    }

    int Choose(void*, const std::wstring&, const std::vector<AcmFormatChoice>& formats, int initial) override
    {
        ++calls;
        lastInitial = initial;
        if (m_tag == 0)
            return -1;
        for (std::size_t i = 0; i < formats.size(); ++i) {
            const auto* f = reinterpret_cast<const WAVEFORMATEX*>(formats[i].format.data());
            if (f->wFormatTag == m_tag && f->nSamplesPerSec == m_rate && f->nChannels == m_channels &&
                (!m_bits || f->wBitsPerSample == m_bits) && (!m_avg || f->nAvgBytesPerSec == m_avg))
                return static_cast<int>(i);
        }
        return -1;
    }

    int calls = 0;
    int lastInitial = -2;

  private:
    WORD m_tag = 0;
    DWORD m_rate = 0;
    WORD m_channels = 0;
    WORD m_bits = 0;
    DWORD m_avg = 0;
};
