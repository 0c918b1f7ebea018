#include "AudioStreamEncoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <vector>

namespace wmf
{

BOOL IsSupportedAudioInput(const WAVEFORMATEX& f)
{
    return f.wFormatTag == 1 && (f.wBitsPerSample == 8 || f.wBitsPerSample == 16) && f.nChannels >= 1 &&
           f.nChannels <= 8 && f.nSamplesPerSec >= 1000 && f.nSamplesPerSec <= 384000 &&
           f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8;
}

HRESULT AudioStreamEncoder::Open(const WmStreamConfig& config, const WAVEFORMATEX& input)
{
    if (!IsSupportedAudioInput(input))
        return E_INVALIDARG;
    m_input = input;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
    m_codec.reset(codec ? avcodec_alloc_context3(codec) : nullptr);
    if (!m_codec)
        return NS_E_CODEC_FAILED;
    AVCodecContext* c = m_codec.get();
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = static_cast<int>(config.samplesPerSec);
    av_channel_layout_default(&c->ch_layout, config.channels);
    c->bit_rate = std::max(config.bitrate, kWmaMinBitrate);
    c->time_base = AVRational{1, c->sample_rate};
    if (avcodec_open2(c, codec, nullptr) < 0)
        return NS_E_CODEC_FAILED;

    AVChannelLayout inLayout;
    av_channel_layout_default(&inLayout, input.nChannels);
    SwrContext* swr = nullptr;
    const AVSampleFormat inFormat = input.wBitsPerSample == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
    if (swr_alloc_set_opts2(&swr, &c->ch_layout, c->sample_fmt, c->sample_rate, &inLayout, inFormat,
                            static_cast<int>(input.nSamplesPerSec), 0, nullptr) < 0)
        return E_OUTOFMEMORY;
    m_resampler.reset(swr);
    if (swr_init(swr) < 0)
        return NS_E_CODEC_FAILED;
    m_fifo.reset(av_audio_fifo_alloc(c->sample_fmt, c->ch_layout.nb_channels, c->frame_size * 4));
    m_frame.reset(av_frame_alloc());
    if (!m_fifo || !m_frame)
        return E_OUTOFMEMORY;
    // A decoder drops the encoder's priming from its output, and ASF cannot say how long it is: that
    // much leading silence, stamped before the first sample, is what gets dropped instead of sound.
    const int priming = std::max(c->initial_padding, 0);
    if (priming > 0) {
        uint8_t** planes = nullptr;
        if (av_samples_alloc_array_and_samples(&planes, nullptr, c->ch_layout.nb_channels, priming,
                                               c->sample_fmt, 0) < 0)
            return E_OUTOFMEMORY;
        av_samples_set_silence(planes, 0, priming, c->ch_layout.nb_channels, c->sample_fmt);
        const int written = av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(planes), priming);
        av_freep(&planes[0]);
        av_freep(&planes);
        if (written < priming)
            return E_OUTOFMEMORY;
    }
    m_nextPts = -priming;
    return S_OK;
}

HRESULT AudioStreamEncoder::Encode(const BYTE* data, DWORD length, const PacketSink& sink)
{
    if (!m_codec || (!data && length))
        return E_INVALIDARG;
    const int inSamples = static_cast<int>(length / m_input.nBlockAlign);
    if (inSamples == 0)
        return S_OK;
    const int outCapacity = swr_get_out_samples(m_resampler.get(), inSamples);
    if (outCapacity < 0)
        return NS_E_CODEC_FAILED;
    uint8_t** planes = nullptr;
    if (av_samples_alloc_array_and_samples(&planes, nullptr, m_codec->ch_layout.nb_channels, outCapacity + 1,
                                           m_codec->sample_fmt, 0) < 0)
        return E_OUTOFMEMORY;
    const uint8_t* in[1] = {data};
    const int converted = swr_convert(m_resampler.get(), planes, outCapacity + 1, in, inSamples);
    HRESULT hr = S_OK;
    if (converted < 0 ||
        av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(planes), converted) < converted)
        hr = NS_E_CODEC_FAILED;
    av_freep(&planes[0]);
    av_freep(&planes);
    return Failed(hr) ? hr : EncodeFifo(false, sink);
}

HRESULT AudioStreamEncoder::Flush(const PacketSink& sink)
{
    if (!m_codec)
        return E_UNEXPECTED;
    const int rest = swr_get_out_samples(m_resampler.get(), 0);
    if (rest > 0) {
        uint8_t** planes = nullptr;
        if (av_samples_alloc_array_and_samples(&planes, nullptr, m_codec->ch_layout.nb_channels, rest,
                                               m_codec->sample_fmt, 0) < 0)
            return E_OUTOFMEMORY;
        const int converted = swr_convert(m_resampler.get(), planes, rest, nullptr, 0);
        if (converted > 0)
            av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(planes), converted);
        av_freep(&planes[0]);
        av_freep(&planes);
    }
    const HRESULT hr = EncodeFifo(true, sink);
    return Failed(hr) ? hr : EncodeAndDrain(m_codec.get(), nullptr, sink);
}

HRESULT AudioStreamEncoder::EncodeFifo(bool final, const PacketSink& sink)
{
    const int frameSize = m_codec->frame_size;
    while (av_audio_fifo_size(m_fifo.get()) >= frameSize || (final && av_audio_fifo_size(m_fifo.get()) > 0)) {
        AVFrame* frame = m_frame.get();
        av_frame_unref(frame);
        frame->nb_samples = frameSize;
        frame->format = m_codec->sample_fmt;
        frame->sample_rate = m_codec->sample_rate;
        if (av_channel_layout_copy(&frame->ch_layout, &m_codec->ch_layout) < 0 ||
            av_frame_get_buffer(frame, 0) < 0)
            return E_OUTOFMEMORY;
        const int got = av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(frame->data), frameSize);
        if (got < frameSize)
            av_samples_set_silence(frame->data, got, frameSize - got, frame->ch_layout.nb_channels,
                                   m_codec->sample_fmt);
        frame->pts = m_nextPts;
        m_nextPts += frameSize;
        const HRESULT hr = EncodeAndDrain(m_codec.get(), frame, sink);
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

} // namespace wmf
