// One video stream of the writer: scales the caller's frames to the profile's picture size and
// encodes them with the profile's codec and rate control. Internal to platform_wmf.
#pragma once

#include "DibView.h"
#include "FfmpegPtr.h"
#include "WmProfile.h"

#include <string>
#include <vector>

namespace wmf
{

// FALSE when the writer cannot take frames in this format (checked when the input type is set).
BOOL IsSupportedVideoInput(const GUID& subtype, const WMVIDEOINFOHEADER& info);

class VideoStreamEncoder
{
  public:
    enum class Pass {
        Single,   // the only pass
        Analysis, // preprocessing: packets are dropped, rate statistics are kept
        Final,    // the pass that follows an analysis pass, on its statistics
    };

    // stats: the analysis pass's statistics for Pass::Final; must outlive the encoder.
    HRESULT Open(const WmStreamConfig& config, const WMVIDEOINFOHEADER& input, Pass pass,
                 const std::string* stats);
    // time in 100-nanosecond units; data holds at least InputSize() bytes.
    HRESULT Encode(const BYTE* data, DWORD length, QWORD time, const PacketSink& sink);
    HRESULT Flush(const PacketSink& sink);

    DWORD InputSize() const { return m_inputSize; }
    const std::string& Stats() const { return m_stats; }
    AVCodecContext* Context() const { return m_codec.get(); }

  private:
    CodecContextPtr m_codec;
    SwsPtr m_scaler;
    FramePtr m_frame;
    std::vector<BYTE> m_padded; // the picture as libswscale reads it
    BITMAPINFOHEADER m_input{};
    DWORD m_inputSize = 0;
    std::int64_t m_lastPts = -1;
    std::string m_stats;
    bool m_analysis = false;
};

} // namespace wmf
