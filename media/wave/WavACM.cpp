/*
 * Converts PCM pushed by the caller into a chosen destination format through the audio codec
 * manager, and passes each converted block to a sink callback. The destination comes from
 * ChooseFormat or SetDestinationFormat. Prepare then picks one of three paths: no conversion, one
 * stream from the input, or two streams through an intermediate PCM format when the codec wants
 * PCM other than the input. OpenStreams opens the streams and sizes the blocks. Convert buffers
 * input in the main source block, whose fill level is kept in the main header's cbSrcLengthUsed
 * between calls. Flush drains what the codecs held back, and the byte counters feed SampleCount.
 */
#include "WavACM.h"

#include "AcmApi.h"

#include <cstring>

namespace
{

constexpr int kOutputBlock = 12288;     // bytes of output per conversion at most
constexpr int kFormatBlock = 256;       // bytes of a stored destination format
constexpr int kDefaultFormatSize = 256; // when the codec manager cannot tell its largest format

bool IsPcm(const WAVEFORMATEX* wfx)
{
    return wfx->wFormatTag == WAVE_FORMAT_PCM;
}

bool Same18(const WAVEFORMATEX* a, const WAVEFORMATEX* b)
{
    return std::memcmp(a, b, sizeof(WAVEFORMATEX)) == 0;
}

} // namespace

CWavACM::CWavACM()
{
    Reset();
}

CWavACM::~CWavACM()
{
    Reset();
}

void CWavACM::SetInputFormat(int rate, int bitsPerSample, int channels)
{
    m_input = WAVEFORMATEX{};
    m_input.wFormatTag = WAVE_FORMAT_PCM;
    m_input.nChannels = static_cast<WORD>(channels);
    m_input.nSamplesPerSec = static_cast<DWORD>(rate);
    m_input.wBitsPerSample = static_cast<WORD>(bitsPerSample);
    m_input.nBlockAlign = static_cast<WORD>(channels * (bitsPerSample / 8));
    m_input.nAvgBytesPerSec = m_input.nBlockAlign * static_cast<DWORD>(rate);
    m_input.cbSize = 0;
}

// Copies 18 + cbSize bytes of the format (all of the block when cbSize claims more than fits).
void CWavACM::CopyToDestination(const WAVEFORMATEX* format, int blockBytes)
{
    m_dest.Free();
    if (!m_dest.Resize(blockBytes))
        return;
    m_dest.Fill(0);
    // Example: a 20-byte extra block gives n = 38, while a cbSize of 300 would be cut to the
    // 256-byte block.
    int n = static_cast<int>(sizeof(WAVEFORMATEX)) + format->cbSize;
    if (n > blockBytes)
        n = blockBytes;
    std::memcpy(m_dest.m_pBuff, format, static_cast<std::size_t>(n));
}

void CWavACM::SetDestinationFormat(const WAVEFORMATEX* format)
{
    m_dest.Free();
    if (format)
        CopyToDestination(format, kFormatBlock);
}

BOOL CWavACM::ChooseFormat(void* ownerWindow)
{
    DWORD size = 0;
    // The chooser needs a buffer as large as the largest format any installed codec describes. A
    // failed query, or a size below the fixed header, falls back to 256 bytes.
    if (acmMetrics(nullptr, ACM_METRIC_MAX_SIZE_FORMAT, &size) != MMSYSERR_NOERROR ||
        size < sizeof(WAVEFORMATEX))
        size = kDefaultFormatSize;
    if (!m_dest.m_pBuff) {
        if (!m_dest.Resize(static_cast<int>(size)))
            return FALSE;
        m_dest.Fill(0);
        std::memcpy(m_dest.m_pBuff, &m_input, sizeof m_input);
    } else if (m_dest.GetCount() < static_cast<int>(size)) {
        // A stored choice smaller than that size is grown and its new tail zeroed, so the format
        // already chosen stays the chooser's starting point.
        const int old = m_dest.GetCount();
        if (!m_dest.Resize(static_cast<int>(size)))
            return FALSE;
        std::memset(m_dest.m_pBuff + old, 0, size - static_cast<DWORD>(old));
    }
    // A zero tag means there is no usable choice yet, so the chooser opens on the input PCM
    // format.
    if (Dest()->wFormatTag == 0)
        std::memcpy(m_dest.m_pBuff, &m_input, sizeof m_input);

    ACMFORMATCHOOSE choose{};
    choose.cbStruct = sizeof choose;
    choose.hwndOwner = ownerWindow;
    choose.pwfx = Dest();
    choose.cbwfx = size;
    if (Dest()->wFormatTag != 0)
        choose.fdwStyle = ACMFORMATCHOOSE_STYLEF_INITTOWFXSTRUCT;
    if (acmFormatChoose(&choose) != MMSYSERR_NOERROR)
        return FALSE;
    if (Dest()->wFormatTag == 0) {
        m_dest.Free();
        return FALSE;
    }
    // PCM formats carry no extra bytes, so cbSize is forced to 0.
    if (IsPcm(Dest()))
        Dest()->cbSize = 0;
    return TRUE;
}

BOOL CWavACM::Prepare()
{
    m_outputBytes = 0;
    if (!m_dest.m_pBuff)
        return IsPcm(&m_input) ? TRUE : FALSE;
    WAVEFORMATEX* dest = Dest();
    if (IsPcm(&m_input)) {
        if (IsPcm(dest)) {
            // Identical PCM needs no stream. Freeing the destination makes Convert pass the data
            // straight to the sink.
            if (Same18(dest, &m_input))
                m_dest.Free();
            return TRUE;
        }
        if (!m_mid.Resize(sizeof(WAVEFORMATEX)))
            return FALSE;
        m_mid.Fill(0);
        Mid()->wFormatTag = WAVE_FORMAT_PCM;
        // Asks the codec which PCM format it accepts for the destination, with only the format tag
        // fixed. If that equals the input, one stream is enough. Otherwise m_mid stays set, and
        // OpenStreams opens input to intermediate and intermediate to destination.
        if (acmFormatSuggest(nullptr, dest, Mid(), sizeof(WAVEFORMATEX), ACM_FORMATSUGGESTF_WFORMATTAG) !=
            MMSYSERR_NOERROR) {
            m_mid.Free();
            return FALSE;
        }
        if (Same18(Mid(), &m_input))
            m_mid.Free();
        return TRUE;
    }
    // With non-PCM input and a PCM destination, the destination takes the input's place and is
    // freed, so no stream is opened.
    if (IsPcm(dest)) {
        std::memcpy(&m_input, dest, sizeof m_input);
        m_dest.Free();
        return TRUE;
    }
    // Otherwise the input is replaced by the PCM format the codec suggests for the destination.
    WAVEFORMATEX suggested{};
    suggested.wFormatTag = WAVE_FORMAT_PCM;
    if (acmFormatSuggest(nullptr, dest, &suggested, sizeof suggested, ACM_FORMATSUGGESTF_WFORMATTAG) !=
        MMSYSERR_NOERROR)
        return FALSE;
    suggested.cbSize = 0;
    m_input = suggested;
    return TRUE;
}

BOOL CWavACM::OpenStreams()
{
    if (!m_dest.m_pBuff)
        return TRUE;
    const WAVEFORMATEX* dest = Dest();
    if (dest->nBlockAlign == 0)
        return FALSE;
    // Rounds the 12288-byte output block down to whole destination blocks: a block align of 1000
    // gives 12000, and one of 1024 gives 12288.
    const int dstCapacity = kOutputBlock - kOutputBlock % dest->nBlockAlign;
    if (dstCapacity <= 0 || !m_dstBlock.Resize(dstCapacity))
        return FALSE;
    if (m_mid.m_pBuff) {
        if (acmStreamOpen(&m_preStream, nullptr, &m_input, Mid(), nullptr, 0, 0,
                          ACM_STREAMOPENF_NONREALTIME) != MMSYSERR_NOERROR ||
            acmStreamOpen(&m_mainStream, nullptr, Mid(), dest, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) !=
                MMSYSERR_NOERROR)
            return FALSE;
    } else if (acmStreamOpen(&m_mainStream, nullptr, &m_input, dest, nullptr, 0, 0,
                             ACM_STREAMOPENF_NONREALTIME) != MMSYSERR_NOERROR) {
        return FALSE;
    }
    DWORD srcCapacity = 0;
    // Asks how many source bytes produce one full output block. That many bytes become the main
    // source block, which the main header reads from.
    if (acmStreamSize(m_mainStream, static_cast<DWORD>(dstCapacity), &srcCapacity,
                      ACM_STREAMSIZEF_DESTINATION) != MMSYSERR_NOERROR ||
        srcCapacity == 0 || srcCapacity > 0x7FFFFFFF || !m_srcBlock.Resize(static_cast<int>(srcCapacity)))
        return FALSE;
    m_mainHeader.pbSrc = m_srcBlock.m_pBuff;
    m_mainHeader.cbSrcLength = srcCapacity;
    m_mainHeader.cbSrcLengthUsed = 0;
    m_mainHeader.pbDst = m_dstBlock.m_pBuff;
    m_mainHeader.cbDstLength = static_cast<DWORD>(dstCapacity);
    m_mainHeader.cbDstLengthUsed = 0;
    return TRUE;
}

// Converts the first `length` bytes at the main header's source pointer. Afterwards the header
// holds the bytes consumed (cbSrcLengthUsed) and produced (cbDstLengthUsed).
BOOL CWavACM::ConvertMain(DWORD length, DWORD flags)
{
    // The header is prepared and unprepared around each conversion, so its pointers and lengths
    // may change between calls. Unpreparing is attempted even after a failed conversion.
    m_mainHeader.cbSrcLength = length;
    m_mainHeader.cbDstLength = static_cast<DWORD>(m_dstBlock.GetCount());
    m_mainHeader.fdwStatus = 0;
    const bool ok = acmStreamPrepareHeader(m_mainStream, &m_mainHeader, 0) == MMSYSERR_NOERROR &&
                    acmStreamConvert(m_mainStream, &m_mainHeader, flags) == MMSYSERR_NOERROR;
    const bool unprepared = acmStreamUnprepareHeader(m_mainStream, &m_mainHeader, 0) == MMSYSERR_NOERROR;
    return ok && unprepared ? TRUE : FALSE;
}

// The pre-stream converts caller data straight into the main source block behind its fill level.
BOOL CWavACM::RunPre(const BYTE* data, DWORD bytes, DWORD room, DWORD* used, DWORD* produced)
{
    const DWORD fill = m_mainHeader.cbSrcLengthUsed;
    m_preHeader.cbStruct = sizeof m_preHeader;
    m_preHeader.fdwStatus = 0;
    m_preHeader.pbSrc = const_cast<BYTE*>(data);
    m_preHeader.cbSrcLength = bytes;
    m_preHeader.pbDst = m_srcBlock.m_pBuff + fill;
    m_preHeader.cbDstLength = room;
    // Flush calls with no data and therefore without the block-align flag, to collect the frames
    // the stream still holds.
    const DWORD flags = bytes > 0 ? ACM_STREAMCONVERTF_BLOCKALIGN : 0;
    const bool ok = acmStreamPrepareHeader(m_preStream, &m_preHeader, 0) == MMSYSERR_NOERROR &&
                    acmStreamConvert(m_preStream, &m_preHeader, flags) == MMSYSERR_NOERROR;
    const bool unprepared = acmStreamUnprepareHeader(m_preStream, &m_preHeader, 0) == MMSYSERR_NOERROR;
    *used = m_preHeader.cbSrcLengthUsed;
    *produced = m_preHeader.cbDstLengthUsed;
    return ok && unprepared ? TRUE : FALSE;
}

// Hands the produced destination bytes to the sink; returns -1 when it fails.
int CWavACM::Deliver(WavSink sink, void* context)
{
    const int produced = static_cast<int>(m_mainHeader.cbDstLengthUsed);
    if (produced == 0)
        return 0;
    const int r = sink(m_dstBlock.m_pBuff, produced, context);
    if (r < 0)
        return -1;
    m_outputBytes += r;
    return r;
}

int CWavACM::Convert(const BYTE* data, int bytes, WavSink sink, void* context)
{
    m_inputBytes += bytes;
    if (bytes == 0)
        return 0;
    if (bytes < 0 || !data)
        return -1;
    // Without a main stream the data is already in the output format and goes to the sink
    // unchanged.
    if (!m_mainStream) {
        const int r = sink(data, bytes, context);
        if (r < 0)
            return -1;
        m_outputBytes += r;
        return r;
    }
    return m_preStream ? ConvertTwoStages(data, bytes, sink, context)
                       : ConvertOneStage(data, bytes, sink, context);
}

int CWavACM::ConvertOneStage(const BYTE* data, int bytes, WavSink sink, void* context)
{
    const DWORD capacity = static_cast<DWORD>(m_srcBlock.GetCount());
    BYTE* block = m_srcBlock.m_pBuff;
    int consumed = 0;
    while (bytes > 0) {
        const DWORD fill = m_mainHeader.cbSrcLengthUsed;
        const DWORD space = capacity - fill;
        // The test is strictly less: data that exactly fills the block is converted now rather
        // than left waiting in a full block.
        if (static_cast<DWORD>(bytes) < space) {
            std::memcpy(block + fill, data, static_cast<std::size_t>(bytes));
            m_mainHeader.cbSrcLengthUsed = fill + static_cast<DWORD>(bytes);
            return consumed + bytes;
        }
        // With an empty block and at least a block of data, converting straight from the caller's
        // memory saves a copy, and pbSrc is restored afterwards. A used count of 0 fails the call,
        // since the loop would otherwise make no progress.
        if (fill == 0) {
            // A whole block is available in the caller's data: convert it in place.
            m_mainHeader.pbSrc = const_cast<BYTE*>(data);
            const BOOL ok = ConvertMain(capacity, ACM_STREAMCONVERTF_BLOCKALIGN);
            m_mainHeader.pbSrc = block;
            const DWORD used = m_mainHeader.cbSrcLengthUsed;
            m_mainHeader.cbSrcLengthUsed = 0;
            if (!ok || used == 0)
                return -1;
            consumed += static_cast<int>(used);
            data += used;
            bytes -= static_cast<int>(used);
        } else {
            // Tops the block up, converts it and moves the unconsumed tail to the front. Example:
            // capacity 4096, fill 1000 and 5000 new bytes: 3096 are copied; if the codec takes
            // 4000, 96 bytes stay as the new fill, and the other 1904 input bytes are buffered
            // behind them in the next round.
            std::memcpy(block + fill, data, space);
            consumed += static_cast<int>(space);
            data += space;
            bytes -= static_cast<int>(space);
            if (!ConvertMain(capacity, ACM_STREAMCONVERTF_BLOCKALIGN))
                return -1;
            const DWORD used = m_mainHeader.cbSrcLengthUsed;
            std::memmove(block, block + used, capacity - used);
            m_mainHeader.cbSrcLengthUsed = capacity - used;
        }
        if (Deliver(sink, context) < 0)
            return -1;
    }
    return consumed;
}

int CWavACM::ConvertTwoStages(const BYTE* data, int bytes, WavSink sink, void* context)
{
    const DWORD capacity = static_cast<DWORD>(m_srcBlock.GetCount());
    BYTE* block = m_srcBlock.m_pBuff;
    int consumed = 0;
    while (bytes > 0) {
        const DWORD fill = m_mainHeader.cbSrcLengthUsed;
        const DWORD space = capacity - fill;
        DWORD need = 0;
        // The pre-stream reports how much input fills the space left in the main source block.
        if (acmStreamSize(m_preStream, space, &need, ACM_STREAMSIZEF_DESTINATION) != MMSYSERR_NOERROR ||
            need == 0)
            return -1;
        DWORD used = 0, produced = 0;
        // With too little input to fill it, everything goes through the pre-stream and is kept for
        // a later call.
        if (static_cast<DWORD>(bytes) < need) {
            if (!RunPre(data, static_cast<DWORD>(bytes), space, &used, &produced))
                return -1;
            m_mainHeader.cbSrcLengthUsed = fill + produced;
            return consumed + bytes;
        }
        if (!RunPre(data, need, space, &used, &produced))
            return -1;
        consumed += static_cast<int>(need);
        data += need;
        bytes -= static_cast<int>(need);
        // The block is full unless the resampler still holds a few frames back.
        const DWORD level = fill + produced;
        if (!ConvertMain(level, ACM_STREAMCONVERTF_BLOCKALIGN))
            return -1;
        const DWORD mainUsed = m_mainHeader.cbSrcLengthUsed;
        std::memmove(block, block + mainUsed, level - mainUsed);
        m_mainHeader.cbSrcLengthUsed = level - mainUsed;
        if (Deliver(sink, context) < 0)
            return -1;
    }
    return consumed;
}

BOOL CWavACM::Flush(WavSink sink, void* context)
{
    if (!m_mainStream)
        return TRUE;
    DWORD fill = m_mainHeader.cbSrcLengthUsed;
    if (m_preStream) {
        // The resampler's look-ahead frames belong in front of the last conversion.
        DWORD used = 0, produced = 0;
        // The drained frames are appended behind the current fill, limited to the room left in the
        // block.
        if (!RunPre(nullptr, 0, static_cast<DWORD>(m_srcBlock.GetCount()) - fill, &used, &produced))
            return FALSE;
        fill += produced;
    }
    // The codecs hold frames back; the final conversion drains them, possibly over several blocks.
    DWORD length = fill;
    do {
        if (!ConvertMain(length, 0))
            return FALSE;
        // The source is taken in the first round only. Later rounds pass length 0 and repeat until
        // a round produces nothing.
        m_mainHeader.cbSrcLengthUsed = 0;
        length = 0;
        const int produced = static_cast<int>(m_mainHeader.cbDstLengthUsed);
        if (produced > 0) {
            const int accepted = sink(m_dstBlock.m_pBuff, produced, context);
            if (accepted < 0)
                return FALSE;
            m_outputBytes += accepted;
        }
    } while (m_mainHeader.cbDstLengthUsed > 0);
    return TRUE;
}

// Sample frames at the output's own rate: the RIFF "fact" count. The main stream reports the
// source (input, or intermediate with two stages) behind the output; a PCM destination counts its
// own frames, since its rate may differ from the input's.
DWORD CWavACM::SampleCount()
{
    const DWORD output = static_cast<DWORD>(m_outputBytes);
    if (!m_mainStream) {
        const DWORD align = m_input.nBlockAlign ? m_input.nBlockAlign : 1;
        return output / align;
    }
    const WAVEFORMATEX* dest = Dest();
    // PCM output counts frames directly: 12000 bytes at a block align of 4 are 3000 frames.
    if (IsPcm(dest))
        return dest->nBlockAlign ? output / dest->nBlockAlign : 0;
    const WAVEFORMATEX& source = m_preStream ? *Mid() : m_input;
    DWORD bytes = 0;
    if (acmStreamSize(m_mainStream, output, &bytes, ACM_STREAMSIZEF_DESTINATION) != MMSYSERR_NOERROR)
        bytes = 0;
    // The output bytes are mapped back to the source bytes the stream needs for them, then divided
    // by the source frame size. A failed query gives 0.
    return source.nBlockAlign ? bytes / source.nBlockAlign : 0;
}

int CWavACM::FormatChunkSize() const
{
    // Non-PCM formats store their extra bytes behind cbSize. PCM uses the 16-byte form without
    // cbSize.
    if (m_dest.m_pBuff && !IsPcm(Dest()))
        return static_cast<int>(sizeof(WAVEFORMATEX)) + Dest()->cbSize;
    return 16;
}

const WAVEFORMATEX* CWavACM::OutputFormat() const
{
    return m_dest.m_pBuff ? Dest() : &m_input;
}

void CWavACM::Reset()
{
    m_srcBlock.Free();
    m_dstBlock.Free();
    m_mid.Free();
    m_dest.Free();
    // The streams are closed and the headers rebuilt with only cbStruct set. m_input survives a
    // Reset, so the next Prepare starts from the same input but without a destination.
    if (m_preStream)
        acmStreamClose(m_preStream, 0);
    m_preStream = nullptr;
    if (m_mainStream)
        acmStreamClose(m_mainStream, 0);
    m_mainStream = nullptr;
    m_mainHeader = ACMSTREAMHEADER{};
    m_mainHeader.cbStruct = sizeof(ACMSTREAMHEADER);
    m_preHeader = ACMSTREAMHEADER{};
    m_preHeader.cbStruct = sizeof(ACMSTREAMHEADER);
    m_inputBytes = 0;
    m_outputBytes = 0;
    m_readLimit = -1;
}
