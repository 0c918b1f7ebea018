/*
 * Runs one audio conversion from PCM. Open checks both records and picks a path: PCM or float
 * output goes through libswresample alone, which may change rate, channels and width, while a
 * compressed tag goes through a libavcodec encoder at the source rate and channel count, with
 * libswresample adapting only the sample format. Feed pushes source bytes along that path and
 * appends each produced byte to m_pending, and Take hands them out in whole destination blocks.
 * Open must succeed before any other call; a final Feed ends an encoding stream.
 */
#include "AcmStream.h"

#include "AcmFormatTable.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace
{

// Largest number of sample frames passed to a codec without a fixed frame size in one go.
constexpr int kVariableChunk = 4096;

AVSampleFormat PlainFormat(const WAVEFORMATEX& wfx)
{
    if (wfx.wFormatTag == WAVE_FORMAT_IEEE_FLOAT)
        return AV_SAMPLE_FMT_FLT;
    // 8-bit PCM is unsigned and maps to U8; any other PCM record passing AcmFormatValid is 16-bit.
    return wfx.wBitsPerSample == 8 ? AV_SAMPLE_FMT_U8 : AV_SAMPLE_FMT_S16;
}

bool IsPlain(const WAVEFORMATEX& wfx)
{
    return wfx.wFormatTag == WAVE_FORMAT_PCM || wfx.wFormatTag == WAVE_FORMAT_IEEE_FLOAT;
}

// Rounds up, e.g. CeilDiv(10, 4) = 3; callers pass a rate or m_frameSize, both non-zero after a
// successful Open.
unsigned long long CeilDiv(unsigned long long a, unsigned long long b)
{
    return (a + b - 1) / b;
}

DWORD Clamp32(unsigned long long v)
{
    // Saturates the size estimates at the largest DWORD instead of wrapping.
    return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(v);
}

} // namespace

AcmStream::~AcmStream()
{
    // The libav free functions accept null and reset the pointer, so a stream whose Open failed
    // halfway is released the same way.
    swr_free(&m_swr);
    avcodec_free_context(&m_enc);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

MMRESULT AcmStream::Open(const WAVEFORMATEX* src, const WAVEFORMATEX* dst)
{
    if (!AcmFormatValid(src) || !AcmFormatValid(dst))
        return ACMERR_NOTPOSSIBLE;
    if (src->wFormatTag != WAVE_FORMAT_PCM || !AcmTagInstalled(dst->wFormatTag))
        return ACMERR_NOTPOSSIBLE;
    m_src = *src;
    m_dst = *dst;
    m_encode = !IsPlain(*dst);
    // The encoder path does no resampling: rate and channel count must already match the
    // destination.
    if (m_encode && (src->nSamplesPerSec != dst->nSamplesPerSec || src->nChannels != dst->nChannels))
        return ACMERR_NOTPOSSIBLE;

    AVChannelLayout inLayout, outLayout;
    av_channel_layout_default(&inLayout, src->nChannels);
    av_channel_layout_default(&outLayout, dst->nChannels);
    if (m_encode) {
        MMRESULT r = OpenEncoder();
        if (r != MMSYSERR_NOERROR)
            return r;
        // Here the resampler's output side is the encoder's own layout, sample format and rate.
        if (swr_alloc_set_opts2(&m_swr, &m_enc->ch_layout, m_enc->sample_fmt, m_enc->sample_rate, &inLayout,
                                PlainFormat(*src), static_cast<int>(src->nSamplesPerSec), 0, nullptr) < 0)
            return MMSYSERR_NOMEM;
    } else if (swr_alloc_set_opts2(&m_swr, &outLayout, PlainFormat(*dst),
                                   static_cast<int>(dst->nSamplesPerSec), &inLayout, PlainFormat(*src),
                                   static_cast<int>(src->nSamplesPerSec), 0, nullptr) < 0) {
        return MMSYSERR_NOMEM;
    }
    if (swr_init(m_swr) < 0)
        return ACMERR_NOTPOSSIBLE;
    return MMSYSERR_NOERROR;
}

MMRESULT AcmStream::OpenEncoder()
{
    const AVCodec* codec = avcodec_find_encoder_by_name(AcmEncoderFor(m_dst.wFormatTag));
    if (!codec)
        return ACMERR_NOTPOSSIBLE;
    m_enc = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_enc || !m_frame || !m_packet)
        return MMSYSERR_NOMEM;
    m_enc->sample_rate = static_cast<int>(m_dst.nSamplesPerSec);
    av_channel_layout_default(&m_enc->ch_layout, m_dst.nChannels);
    m_enc->time_base = {1, m_enc->sample_rate};
    // Takes the codec's first listed sample format, but S16 wins whenever the codec lists it; a
    // codec with no list is given S16.
    m_enc->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_S16)
            m_enc->sample_fmt = *f;
    const WORD tag = m_dst.wFormatTag;
    // ADPCM encoders get the record's block size so that their blocks match nBlockAlign.
    if (tag == WAVE_FORMAT_IMA_ADPCM || tag == WAVE_FORMAT_ADPCM)
        av_opt_set_int(m_enc->priv_data, "block_size", m_dst.nBlockAlign, 0);
    // Framed codecs take the record's byte rate as bit rate: 16000 bytes/s becomes 128000 bit/s.
    if (tag == WAVE_FORMAT_MPEG || tag == WAVE_FORMAT_MPEGLAYER3 || tag == WAVE_FORMAT_DOLBY_AC3)
        m_enc->bit_rate = static_cast<long long>(m_dst.nAvgBytesPerSec) * 8;
    if (avcodec_open2(m_enc, codec, nullptr) < 0)
        return ACMERR_NOTPOSSIBLE;
    // Block codecs must produce the blocks the record promises.
    if (m_dst.nBlockAlign > 1 && m_enc->block_align > 0 && m_enc->block_align != m_dst.nBlockAlign &&
        tag != WAVE_FORMAT_ALAW && tag != WAVE_FORMAT_MULAW)
        return ACMERR_NOTPOSSIBLE;
    // A frame size of 0 means the codec takes any count; the value 1 marks that case for Feed and
    // the size estimates.
    m_frameSize = m_enc->frame_size > 0 ? m_enc->frame_size : 1;
    m_delay = m_enc->initial_padding > 0 ? static_cast<unsigned>(m_enc->initial_padding) : 0;
    // When the codec accepts a short last frame, EncodeFrames does not pad it with silence.
    m_shortLastFrame =
        (codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE)) != 0;
    return MMSYSERR_NOERROR;
}

void AcmStream::Queue(const BYTE* data, std::size_t bytes)
{
    // The buffer is emptied only once everything in it was taken, so m_pendingPos stays an offset
    // into the waiting bytes.
    if (m_pendingPos > 0 && m_pendingPos == m_pending.size()) {
        m_pending.clear();
        m_pendingPos = 0;
    }
    m_pending.insert(m_pending.end(), data, data + bytes);
}

MMRESULT AcmStream::EncodeFrames(const BYTE* data, int frames, bool pad)
{
    // Pads only the final chunk of a fixed-size codec that rejects short frames: with 1152-sample
    // frames, a last chunk of 300 becomes 1152 samples, the last 852 silent.
    const int codecFrames = (pad && !m_shortLastFrame && m_frameSize > 1) ? m_frameSize : frames;
    av_frame_unref(m_frame);
    m_frame->nb_samples = codecFrames;
    m_frame->format = m_enc->sample_fmt;
    m_frame->sample_rate = m_enc->sample_rate;
    if (av_channel_layout_copy(&m_frame->ch_layout, &m_enc->ch_layout) < 0 ||
        av_frame_get_buffer(m_frame, 0) < 0)
        return MMSYSERR_NOMEM;
    const uint8_t* in[1] = {data};
    // Rates match on this path, so the resampler must return exactly the input count; any other
    // count is an error.
    const int got = swr_convert(m_swr, m_frame->data, codecFrames, in, frames);
    if (got != frames)
        return MMSYSERR_ERROR;
    if (codecFrames > frames)
        av_samples_set_silence(m_frame->data, frames, codecFrames - frames, m_enc->ch_layout.nb_channels,
                               m_enc->sample_fmt);
    m_frame->pts = m_pts;
    // Timestamps count codec samples, padding included, in the 1/rate time base.
    m_pts += codecFrames;
    if (avcodec_send_frame(m_enc, m_frame) < 0)
        return MMSYSERR_ERROR;
    int r;
    while ((r = avcodec_receive_packet(m_enc, m_packet)) >= 0) {
        Queue(m_packet->data, static_cast<std::size_t>(m_packet->size));
        av_packet_unref(m_packet);
    }
    // EAGAIN means the encoder wants more input; it is the only normal end of the receive loop
    // here.
    return r == AVERROR(EAGAIN) ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}

MMRESULT AcmStream::Drain()
{
    // A null frame starts draining; the packets still buffered are then collected until EOF, the
    // only success result.
    if (avcodec_send_frame(m_enc, nullptr) < 0)
        return MMSYSERR_ERROR;
    int r;
    while ((r = avcodec_receive_packet(m_enc, m_packet)) >= 0) {
        Queue(m_packet->data, static_cast<std::size_t>(m_packet->size));
        av_packet_unref(m_packet);
    }
    // Set whatever the drain result, so later calls with data are refused.
    m_ended = true;
    return r == AVERROR_EOF ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}

MMRESULT AcmStream::Feed(const BYTE* data, DWORD bytes, bool final, DWORD* used)
{
    *used = 0;
    const int align = m_src.nBlockAlign;
    // Only whole source blocks count: 10 bytes with a 4-byte block give 2 frames.
    int frames = static_cast<int>(bytes / align);
    if (!m_encode) {
        if (frames > 0 || final) {
            // Upper bound of output frames for this input; the buffer gets one spare block on top.
            const int room = swr_get_out_samples(m_swr, frames);
            if (room < 0)
                return MMSYSERR_ERROR;
            std::vector<BYTE> out(static_cast<std::size_t>(room) * m_dst.nBlockAlign + m_dst.nBlockAlign);
            uint8_t* outPlanes[1] = {out.data()};
            const uint8_t* inPlanes[1] = {data};
            // A final call without a whole frame passes null input, which flushes the resampler.
            int got = swr_convert(m_swr, outPlanes, room, frames > 0 ? inPlanes : nullptr, frames);
            if (got < 0)
                return MMSYSERR_ERROR;
            Queue(out.data(), static_cast<std::size_t>(got) * m_dst.nBlockAlign);
            if (final) { // the resampler's look-ahead
                got = swr_convert(m_swr, outPlanes, room, nullptr, 0);
                if (got < 0)
                    return MMSYSERR_ERROR;
                Queue(out.data(), static_cast<std::size_t>(got) * m_dst.nBlockAlign);
            }
        }
        *used = final ? bytes : static_cast<DWORD>(frames) * align;
        return MMSYSERR_NOERROR;
    }

    // After draining the encoder takes no more input; an empty call still succeeds.
    if (m_ended) {
        if (bytes > 0)
            return ACMERR_NOTPOSSIBLE;
        return MMSYSERR_NOERROR;
    }
    const int chunk = m_frameSize > 1 ? m_frameSize : kVariableChunk;
    // Non-final input is cut to whole codec frames: with 1152-sample frames and 3000 frames given,
    // 2304 are encoded and the rest is left for the next call.
    if (!final && m_frameSize > 1)
        frames -= frames % m_frameSize;
    int done = 0;
    while (done < frames) {
        const int n = std::min(chunk, frames - done);
        // Every chunk before the last is full, so only the last chunk of a final call can be
        // padded.
        MMRESULT r = EncodeFrames(data + static_cast<std::size_t>(done) * align, n, final && n < chunk);
        if (r != MMSYSERR_NOERROR)
            return r;
        done += n;
    }
    if (final) {
        MMRESULT r = Drain();
        if (r != MMSYSERR_NOERROR)
            return r;
    }
    *used = final ? bytes : static_cast<DWORD>(done) * align;
    return MMSYSERR_NOERROR;
}

DWORD AcmStream::Take(BYTE* out, DWORD capacity)
{
    std::size_t n = std::min<std::size_t>(m_pending.size() - m_pendingPos, capacity);
    // A capacity below one destination block returns 0 and leaves the bytes queued.
    if (m_dst.nBlockAlign > 1)
        n -= n % m_dst.nBlockAlign;
    if (n > 0)
        std::memcpy(out, m_pending.data() + m_pendingPos, n);
    m_pendingPos += n;
    return static_cast<DWORD>(n);
}

DWORD AcmStream::SourceForDestination(DWORD destBytes) const
{
    const unsigned long long srcAlign = m_src.nBlockAlign;
    const unsigned long long rate = m_src.nSamplesPerSec;
    if (!m_encode) {
        // Destination frames are scaled back by the rate ratio: 4410 bytes of 22050 Hz 16-bit mono
        // are 2205 frames, which come from 4410 frames of a 44100 Hz source.
        const unsigned long long dstFrames = destBytes / m_dst.nBlockAlign;
        return Clamp32(dstFrames * rate / m_dst.nSamplesPerSec * srcAlign);
    }
    const unsigned long long spf = static_cast<unsigned long long>(m_frameSize);
    // Codec frames fitting into destBytes: whole blocks for block codecs, otherwise derived from
    // the byte rate, e.g. 16000 bytes at 16000 bytes/s, 44100 Hz and 1152 samples a frame give 38
    // frames.
    const unsigned long long codecFrames =
        m_dst.nBlockAlign > 1
            ? destBytes / m_dst.nBlockAlign
            : destBytes * rate / (static_cast<unsigned long long>(m_dst.nAvgBytesPerSec) * spf);
    // The first output frames carry the encoder's start delay, which stands for no input.
    const unsigned long long samples = codecFrames * spf;
    return Clamp32((samples > m_delay ? samples - m_delay : 0) * srcAlign);
}

DWORD AcmStream::DestinationForSource(DWORD srcBytes) const
{
    const unsigned long long srcFrames = srcBytes / m_src.nBlockAlign;
    const unsigned long long rate = m_src.nSamplesPerSec;
    if (!m_encode)
        return Clamp32(CeilDiv(srcFrames * m_dst.nSamplesPerSec, rate) * m_dst.nBlockAlign);
    const unsigned long long spf = static_cast<unsigned long long>(m_frameSize);
    // A partial last frame counts as a whole codec frame, like the padded final frame EncodeFrames
    // can produce.
    const unsigned long long codecFrames = CeilDiv(srcFrames, spf);
    if (m_dst.nBlockAlign > 1)
        return Clamp32(codecFrames * m_dst.nBlockAlign);
    // Bytes per frame are rounded up: 16000 * 1152 / 44100 = 417.96 becomes 418.
    return Clamp32(codecFrames * CeilDiv(static_cast<unsigned long long>(m_dst.nAvgBytesPerSec) * spf, rate));
}
