// The AVI file functions of VfwApi.h over libavformat's avi muxer.
#include "VfwAviFile.h"

#include "DibView.h"
#include "PixelShape.h"
#include "TextConv.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cstdlib>
#include <cstring>
#include <new>

namespace
{

constexpr FOURCC kDib = MakeFourCC('D', 'I', 'B', ' ');

AVCodecID VideoCodec(FOURCC tag)
{
    const AVCodecTag* const tables[] = {avformat_get_riff_video_tags(), nullptr};
    return av_codec_get_id(tables, tag);
}

AVCodecID AudioCodec(WORD tag)
{
    const AVCodecTag* const tables[] = {avformat_get_riff_audio_tags(), nullptr};
    return av_codec_get_id(tables, tag);
}

bool Uncompressed(FOURCC handler)
{
    return handler == 0 || handler == kDib;
}

// Frame rates given in units of 1/scale that are the NTSC rates (N x 1000/1001) cut to that unit
// are kept exact: 29.97 fps as rate 299700, scale 10000 is written as 30000/1001.
AVRational VideoTimeBase(DWORD rate, DWORD scale)
{
    if (scale >= 1000) {
        const long long n = (static_cast<long long>(rate) * 1001 + 500LL * scale) / (1000LL * scale);
        const long long exact = n * 1000 * static_cast<long long>(scale); // the rate x 1001
        const long long diff = static_cast<long long>(rate) * 1001 - exact;
        if (n > 0 && diff > -1001 && diff < 1001)
            return {1001, static_cast<int>(n * 1000)};
    }
    AVRational tb;
    av_reduce(&tb.num, &tb.den, scale, rate, 1 << 30);
    return tb;
}

AVStream* LavStream(AviStream* s)
{
    return s->file->ctx->streams[s->index];
}

void SetExtradata(AVCodecParameters* par, const BYTE* bytes, std::size_t n)
{
    av_freep(&par->extradata);
    par->extradata_size = 0;
    if (n == 0)
        return;
    par->extradata = static_cast<uint8_t*>(av_mallocz(n + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!par->extradata)
        return;
    std::memcpy(par->extradata, bytes, n);
    par->extradata_size = static_cast<int>(n);
}

HRESULT SetVideoFormat(AviStream* s, const BYTE* format, LONG bytes)
{
    if (bytes < static_cast<LONG>(sizeof(BITMAPINFOHEADER)))
        return AVIERR_BADFORMAT;
    BITMAPINFOHEADER bi;
    std::memcpy(&bi, format, sizeof bi);
    if (bi.biWidth <= 0 || bi.biHeight == 0)
        return AVIERR_BADFORMAT;
    AVStream* st = LavStream(s);
    AVCodecParameters* par = st->codecpar;
    par->codec_type = AVMEDIA_TYPE_VIDEO;
    if (bi.biCompression == BI_RGB) {
        if (bi.biBitCount != 24 && bi.biBitCount != 32)
            return AVIERR_BADFORMAT;
        par->codec_id = AV_CODEC_ID_RAWVIDEO;
        par->codec_tag = 0;
        par->format = bi.biBitCount == 24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA;
    } else {
        par->codec_id = VideoCodec(bi.biCompression);
        if (par->codec_id == AV_CODEC_ID_NONE)
            return AVIERR_BADFORMAT;
        par->codec_tag = bi.biCompression;
    }
    par->width = bi.biWidth;
    par->height = bi.biHeight < 0 ? -bi.biHeight : bi.biHeight;
    par->bits_per_coded_sample = bi.biBitCount;
    // The pixel shape of the frames goes into the video properties header, where players read it.
    PixelShape aspect;
    GetPixelShape(bi, aspect);
    st->sample_aspect_ratio = par->sample_aspect_ratio =
        aspect.num ? AVRational{aspect.num, aspect.den} : AVRational{0, 1};
    SetExtradata(par, format + sizeof bi, static_cast<std::size_t>(bytes) - sizeof bi);
    return AVIERR_OK;
}

HRESULT SetAudioFormat(AviStream* s, const BYTE* format, LONG bytes)
{
    if (bytes < 16)
        return AVIERR_BADFORMAT;
    WAVEFORMATEX wfx{};
    std::memcpy(&wfx, format,
                static_cast<std::size_t>(bytes) < sizeof wfx ? static_cast<std::size_t>(bytes) : sizeof wfx);
    if (bytes < 18)
        wfx.cbSize = 0;
    if (wfx.nChannels == 0 || wfx.nSamplesPerSec == 0 || wfx.nBlockAlign == 0 ||
        static_cast<LONG>(18 + wfx.cbSize) > (bytes < 18 ? 18 : bytes))
        return AVIERR_BADFORMAT;
    AVCodecParameters* par = LavStream(s)->codecpar;
    par->codec_type = AVMEDIA_TYPE_AUDIO;
    if (wfx.wFormatTag == 1)
        par->codec_id = wfx.wBitsPerSample == 8 ? AV_CODEC_ID_PCM_U8 : AV_CODEC_ID_PCM_S16LE;
    else if (wfx.wFormatTag == 3)
        par->codec_id = AV_CODEC_ID_PCM_F32LE;
    else
        par->codec_id = AudioCodec(wfx.wFormatTag);
    if (par->codec_id == AV_CODEC_ID_NONE)
        return AVIERR_BADFORMAT;
    // Frame-based codecs are stored a frame per chunk, with the frame as the stream's sample:
    // a byte-counted header would make players time every byte as a whole frame.
    const bool framed = par->codec_id == AV_CODEC_ID_MP2 || par->codec_id == AV_CODEC_ID_MP3 ||
                        par->codec_id == AV_CODEC_ID_AC3;
    av_parser_close(s->parser);
    s->parser = nullptr;
    avcodec_free_context(&s->parserCodec);
    if (framed) {
        s->parser = av_parser_init(par->codec_id);
        s->parserCodec = avcodec_alloc_context3(nullptr);
        if (!s->parser || !s->parserCodec)
            return AVIERR_MEMORY;
    }
    par->codec_tag = wfx.wFormatTag;
    par->sample_rate = static_cast<int>(wfx.nSamplesPerSec);
    av_channel_layout_uninit(&par->ch_layout);
    av_channel_layout_default(&par->ch_layout, wfx.nChannels);
    par->block_align = framed ? 0 : wfx.nBlockAlign;
    par->bit_rate = static_cast<long long>(wfx.nAvgBytesPerSec) * 8;
    par->bits_per_coded_sample = wfx.wBitsPerSample;
    SetExtradata(par, format + sizeof wfx, bytes >= 18 ? wfx.cbSize : 0);
    LavStream(s)->time_base = {1, par->sample_rate};
    return AVIERR_OK;
}

bool WriteHeader(AviFile* f)
{
    if (f->headerWritten)
        return true;
    if (f->failed)
        return false;
    for (unsigned i = 0; i < f->ctx->nb_streams; ++i)
        if (f->ctx->streams[i]->codecpar->codec_id == AV_CODEC_ID_NONE) {
            f->failed = true;
            return false;
        }
    if (avformat_write_header(f->ctx, nullptr) < 0) {
        f->failed = true;
        return false;
    }
    f->headerWritten = true;
    return true;
}

HRESULT WritePacket(AviStream* s, const uint8_t* data, int bytes, long long pts, long long duration, bool key)
{
    AviFile* f = s->file;
    AVPacket* pkt = av_packet_alloc();
    if (!pkt)
        return AVIERR_MEMORY;
    pkt->data = const_cast<uint8_t*>(data);
    pkt->size = bytes;
    pkt->stream_index = s->index;
    pkt->flags = key ? AV_PKT_FLAG_KEY : 0;
    pkt->pts = pkt->dts = pts;
    pkt->duration = duration;
    const int r = av_write_frame(f->ctx, pkt);
    av_packet_free(&pkt);
    if (r < 0 || f->ctx->pb->error < 0)
        return AVIERR_FILEWRITE;
    return AVIERR_OK;
}

// Cuts framed audio into codec frames; data null flushes the frame the parser still holds.
HRESULT WriteFrames(AviStream* s, const uint8_t* data, int bytes)
{
    AVStream* st = LavStream(s);
    const int rate = st->codecpar->sample_rate;
    do {
        uint8_t* frame = nullptr;
        int frameBytes = 0;
        const int used = av_parser_parse2(s->parser, s->parserCodec, &frame, &frameBytes, data, bytes,
                                          AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (used < 0)
            return AVIERR_ERROR;
        if (data) {
            data += used;
            bytes -= used;
        }
        if (frameBytes > 0) {
            int samples = s->parser->duration;
            if (samples <= 0)
                samples = av_get_audio_frame_duration2(st->codecpar, frameBytes);
            if (samples <= 0)
                return AVIERR_BADFORMAT;
            const long long pts = av_rescale_q(s->audioSamples, {1, rate}, st->time_base);
            const long long duration = av_rescale_q(samples, {1, rate}, st->time_base);
            s->audioSamples += samples;
            const HRESULT r = WritePacket(s, frame, frameBytes, pts, duration, true);
            if (r != AVIERR_OK)
                return r;
        } else if (!data) {
            break;
        }
    } while (bytes > 0 || !data);
    return AVIERR_OK;
}

HRESULT WriteRaw(AviStream* s, LONG start, LONG samples, const void* data, LONG bytes, DWORD flags)
{
    AviFile* f = s->file;
    if (!WriteHeader(f))
        return AVIERR_FILEWRITE;
    if (s->parser) {
        if (!data || bytes <= 0)
            return WriteFrames(s, static_cast<const uint8_t*>(data), bytes);
        s->parserInput.assign(static_cast<const BYTE*>(data), static_cast<const BYTE*>(data) + bytes);
        s->parserInput.resize(static_cast<std::size_t>(bytes) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        return WriteFrames(s, s->parserInput.data(), bytes);
    }
    AVStream* st = LavStream(s);
    if (st->codecpar->codec_id == AV_CODEC_ID_RAWVIDEO && s->format.size() >= sizeof(BITMAPINFOHEADER)) {
        // The muxer declares uncompressed RGB top-down (a negative height): bottom-up rows turn over.
        BITMAPINFOHEADER bi;
        std::memcpy(&bi, s->format.data(), sizeof bi);
        const DibView rows = DibView::Of(bi, data);
        if (rows.bits && rows.bottomUp && static_cast<std::size_t>(bytes) >= rows.Bytes()) {
            s->topDown.resize(rows.Bytes());
            for (int y = 0; y < rows.height; ++y)
                std::memcpy(s->topDown.data() + static_cast<std::size_t>(y) * rows.stride, rows.Row(y),
                            static_cast<std::size_t>(rows.stride));
            data = s->topDown.data();
        }
    }
    // The position in the stream's own units (scale / rate seconds each).
    const AVRational unit =
        s->info.fccType == streamtypeVIDEO
            ? VideoTimeBase(s->info.dwRate, s->info.dwScale)
            : AVRational{static_cast<int>(s->info.dwScale), static_cast<int>(s->info.dwRate)};
    return WritePacket(s, static_cast<const uint8_t*>(data), bytes, av_rescale_q(start, unit, st->time_base),
                       av_rescale_q(samples, unit, st->time_base), (flags & AVIIF_KEYFRAME) != 0);
}

// Writes what the file still needs and closes it; false when a write fails. Afterwards nothing more
// goes in (failed, no context).
bool EndWriting(AviFile* f)
{
    if (!f->ctx)
        return true;
    if (!f->headerWritten && !f->failed)
        WriteHeader(f);
    bool ok = true;
    if (f->headerWritten) {
        for (AviStream* s : f->streams)
            if (s && s->parser)
                ok = WriteFrames(s, nullptr, 0) == AVIERR_OK && ok;
        ok = av_write_trailer(f->ctx) >= 0 && ok;
    }
    ok = avio_closep(&f->ctx->pb) >= 0 && ok;
    avformat_free_context(f->ctx);
    f->ctx = nullptr;
    f->headerWritten = false;
    f->failed = true;
    return ok;
}

void Finish(AviFile* f)
{
    EndWriting(f);
    for (AviStream* s : f->streams)
        if (s)
            s->file = nullptr;
    delete f;
}

void ReleaseFileRef(AviFile* f)
{
    if (f && --f->refs == 0)
        Finish(f);
}

} // namespace

// The libraries report through results only; FFmpeg's own log would print.
void AVIFileInit()
{
    av_log_set_level(AV_LOG_QUIET);
}

void AVIFileExit() {}

HRESULT AVIFileOpenW(PAVIFILE* file, const wchar_t* path, UINT mode, void*)
{
    if (!file)
        return AVIERR_BADPARAM;
    *file = nullptr;
    if (!path || !(mode & OF_CREATE) || !(mode & OF_WRITE))
        return AVIERR_UNSUPPORTED;
    auto* f = new (std::nothrow) AviFile;
    if (!f)
        return AVIERR_MEMORY;
    const std::string narrow = ToNarrow(path);
    if (avformat_alloc_output_context2(&f->ctx, nullptr, "avi", narrow.c_str()) < 0 || !f->ctx) {
        delete f;
        return AVIERR_MEMORY;
    }
    if (avio_open(&f->ctx->pb, narrow.c_str(), AVIO_FLAG_WRITE) < 0) {
        avformat_free_context(f->ctx);
        delete f;
        return AVIERR_FILEOPEN;
    }
    *file = f;
    return AVIERR_OK;
}

HRESULT AVIFileCreateStreamW(PAVIFILE file, PAVISTREAM* stream, const AVISTREAMINFOW* info)
{
    if (!stream)
        return AVIERR_BADPARAM;
    *stream = nullptr;
    if (!file || !info || file->headerWritten || file->failed)
        return AVIERR_UNSUPPORTED;
    if (info->fccType != streamtypeVIDEO && info->fccType != streamtypeAUDIO)
        return AVIERR_BADPARAM;
    if (info->dwRate == 0 || info->dwScale == 0 || info->dwRate > 0x7FFFFFFF || info->dwScale > 0x7FFFFFFF)
        return AVIERR_BADPARAM;
    AVStream* st = avformat_new_stream(file->ctx, nullptr);
    auto* s = new (std::nothrow) AviStream;
    if (!st || !s) {
        delete s;
        return AVIERR_MEMORY;
    }
    if (info->fccType == streamtypeVIDEO) {
        st->time_base = VideoTimeBase(info->dwRate, info->dwScale);
        st->avg_frame_rate = av_inv_q(st->time_base);
    }
    s->file = file;
    s->index = st->index;
    s->info = *info;
    file->streams.push_back(s);
    ++file->refs;
    *stream = s;
    return AVIERR_OK;
}

HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, const AVICOMPRESSOPTIONS* options,
                                void*)
{
    if (!compressed)
        return AVIERR_BADPARAM;
    *compressed = nullptr;
    if (!source || !options || source->target || source->info.fccType != streamtypeVIDEO)
        return AVIERR_BADPARAM;
    auto* s = new (std::nothrow) AviStream;
    if (!s)
        return AVIERR_MEMORY;
    s->options = *options;
    s->options.lpParms = nullptr;
    s->options.lpFormat = nullptr;
    if (options->lpParms && options->cbParms) {
        const BYTE* p = static_cast<const BYTE*>(options->lpParms);
        s->parms.assign(p, p + options->cbParms);
    }
    if (!Uncompressed(options->fccHandler)) {
        s->hic = ICOpen(ICTYPE_VIDEO, options->fccHandler, ICMODE_COMPRESS);
        if (!s->hic) {
            delete s;
            return AVIERR_NOCOMPRESSOR;
        }
        if (!s->parms.empty())
            ICSendMessage(s->hic, ICM_SETSTATE, reinterpret_cast<std::intptr_t>(s->parms.data()),
                          static_cast<std::intptr_t>(s->parms.size()));
    }
    s->info = source->info;
    s->target = source;
    ++source->refs;
    *compressed = s;
    return AVIERR_OK;
}

HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG, const void* format, LONG bytes)
{
    if (!stream || !format || bytes <= 0)
        return AVIERR_BADPARAM;
    const BYTE* fmt = static_cast<const BYTE*>(format);
    if (stream->target) { // compressed: the target gets the compressor's output format
        if (bytes < static_cast<LONG>(sizeof(BITMAPINFOHEADER)))
            return AVIERR_BADFORMAT;
        BITMAPINFOHEADER in;
        std::memcpy(&in, fmt, sizeof in);
        if (!stream->hic) {
            if (in.biCompression != BI_RGB)
                return AVIERR_BADFORMAT;
            return AVIStreamSetFormat(stream->target, 0, &in, sizeof in);
        }
        if (ICSendMessage(stream->hic, ICM_COMPRESS_QUERY, reinterpret_cast<std::intptr_t>(&in), 0) !=
            ICERR_OK)
            return AVIERR_BADFORMAT;
        const LRESULT size =
            ICSendMessage(stream->hic, ICM_COMPRESS_GET_FORMAT, reinterpret_cast<std::intptr_t>(&in), 0);
        if (size < static_cast<LRESULT>(sizeof(BITMAPINFOHEADER)))
            return AVIERR_BADFORMAT;
        std::vector<BYTE> out(static_cast<std::size_t>(size));
        if (ICSendMessage(stream->hic, ICM_COMPRESS_GET_FORMAT, reinterpret_cast<std::intptr_t>(&in),
                          reinterpret_cast<std::intptr_t>(out.data())) != ICERR_OK)
            return AVIERR_BADFORMAT;
        stream->input = in;
        stream->format.assign(fmt, fmt + bytes);
        return AVIStreamSetFormat(stream->target, 0, out.data(), static_cast<LONG>(out.size()));
    }
    if (!stream->file || stream->file->headerWritten)
        return AVIERR_UNSUPPORTED;
    const HRESULT r = stream->info.fccType == streamtypeVIDEO ? SetVideoFormat(stream, fmt, bytes)
                                                              : SetAudioFormat(stream, fmt, bytes);
    if (r == AVIERR_OK)
        stream->format.assign(fmt, fmt + bytes);
    return r;
}

HRESULT AVIStreamReadFormat(PAVISTREAM stream, LONG, void* format, LONG* bytes)
{
    if (!stream || !bytes)
        return AVIERR_BADPARAM;
    const LONG size = static_cast<LONG>(stream->format.size());
    if (format) {
        const LONG n = *bytes < size ? *bytes : size;
        if (n > 0)
            std::memcpy(format, stream->format.data(), static_cast<std::size_t>(n));
    }
    *bytes = size;
    return AVIERR_OK;
}

HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, const void* data, LONG bytes, DWORD flags,
                       LONG* samplesWritten, LONG* bytesWritten)
{
    if (samplesWritten)
        *samplesWritten = 0;
    if (bytesWritten)
        *bytesWritten = 0;
    if (!stream || (!data && bytes > 0) || bytes < 0 || samples < 0 || start < 0)
        return AVIERR_BADPARAM;
    HRESULT r;
    if (stream->target && stream->hic) {
        if (!stream->started) {
            COMPVARS cv{};
            cv.cbSize = sizeof cv;
            cv.hic = stream->hic;
            cv.lQ = static_cast<LONG>(stream->options.dwQuality);
            cv.lKey = static_cast<LONG>(stream->options.dwKeyFrameEvery);
            cv.lDataRate = static_cast<LONG>(stream->options.dwBytesPerSecond / 1024);
            ICCOMPRESSFRAMES frames{};
            frames.dwRate = stream->info.dwRate;
            frames.dwScale = stream->info.dwScale;
            ICSendMessage(stream->hic, ICM_COMPRESS_FRAMES_INFO, reinterpret_cast<std::intptr_t>(&frames),
                          sizeof frames);
            if (!ICSeqCompressFrameStart(&cv, &stream->input))
                return AVIERR_NOCOMPRESSOR;
            stream->started = true;
        }
        COMPVARS cv{};
        cv.hic = stream->hic;
        BOOL key = FALSE;
        LONG size = 0;
        const void* out = ICSeqCompressFrame(&cv, 0, data, &key, &size);
        if (!out)
            return AVIERR_ERROR;
        r = AVIStreamWrite(stream->target, start, samples, out, size, key ? AVIIF_KEYFRAME : 0,
                           samplesWritten, bytesWritten);
        return r;
    }
    if (stream->target)
        return AVIStreamWrite(stream->target, start, samples, data, bytes, flags, samplesWritten,
                              bytesWritten);
    if (!stream->file)
        return AVIERR_UNSUPPORTED;
    r = WriteRaw(stream, start, samples, data, bytes, flags);
    if (r == AVIERR_OK) {
        if (samplesWritten)
            *samplesWritten = samples;
        if (bytesWritten)
            *bytesWritten = bytes;
    }
    return r;
}

unsigned long AVIStreamRelease(PAVISTREAM stream)
{
    if (!stream)
        return 0;
    if (--stream->refs > 0)
        return static_cast<unsigned long>(stream->refs);
    if (stream->target) {
        if (stream->hic)
            ICClose(stream->hic);
        AVIStreamRelease(stream->target);
    } else if (stream->file) {
        AviFile* f = stream->file;
        if (stream->parser && f->headerWritten)
            WriteFrames(stream, nullptr, 0);
        for (auto& s : f->streams)
            if (s == stream)
                s = nullptr;
        ReleaseFileRef(f);
    }
    av_parser_close(stream->parser);
    avcodec_free_context(&stream->parserCodec);
    delete stream;
    return 0;
}

HRESULT AVIFileEndWriting(PAVIFILE file)
{
    if (!file)
        return AVIERR_BADPARAM;
    return EndWriting(file) ? AVIERR_OK : AVIERR_FILEWRITE;
}

unsigned long AVIFileRelease(PAVIFILE file)
{
    if (!file)
        return 0;
    const int left = file->refs - 1;
    ReleaseFileRef(file);
    return static_cast<unsigned long>(left);
}
