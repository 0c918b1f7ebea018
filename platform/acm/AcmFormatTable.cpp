/*
 * Builds the list of selectable audio formats and answers questions about format tags. kTags pairs
 * each tag with a display name and up to two libavcodec encoder names. A tag counts as installed
 * when it is PCM or float, or when one of its encoders exists in the linked libavcodec. BuildTable
 * walks kTags in order and calls, for each installed tag, the Add routine of its family, which
 * fills WAVEFORMATEX heads, appends the tag's extra bytes through Extra and Record, and pushes one
 * choice per rate, channel count and width or bit rate. AcmInstalledFormats builds that list once
 * and keeps it.
 */
#include "AcmFormatTable.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstring>

namespace
{

// One row of kTags; encoders lists candidate libavcodec names in order of preference, and null
// marks an empty slot.
struct TagEntry {
    WORD tag;
    const char* name;
    const char* encoders[2]; // first one this build has wins; none for PCM and float
};

// The order here sets the order of tag groups in the chooser, since BuildTable walks this array
// front to back.
const TagEntry kTags[] = {
    {WAVE_FORMAT_PCM, "PCM", {nullptr, nullptr}},
    {WAVE_FORMAT_ADPCM, "Microsoft ADPCM", {"adpcm_ms", nullptr}},
    {WAVE_FORMAT_IEEE_FLOAT, "IEEE Float", {nullptr, nullptr}},
    {WAVE_FORMAT_ALAW, "CCITT A-Law", {"pcm_alaw", nullptr}},
    {WAVE_FORMAT_MULAW, "CCITT u-Law", {"pcm_mulaw", nullptr}},
    {WAVE_FORMAT_IMA_ADPCM, "IMA ADPCM", {"adpcm_ima_wav", nullptr}},
    {WAVE_FORMAT_GSM610, "GSM 6.10", {"libgsm_ms", nullptr}},
    {WAVE_FORMAT_MPEG, "MPEG Layer-2", {"mp2", "libtwolame"}},
    {WAVE_FORMAT_MPEGLAYER3, "MPEG Layer-3", {"libmp3lame", "libshine"}},
    {WAVE_FORMAT_DOLBY_AC3, "Dolby AC-3", {"ac3", nullptr}},
};

// Linear scan of kTags; a tag not listed gives null, which AcmTagName, AcmEncoderFor and
// AcmFormatValid all treat as unknown.
const TagEntry* FindTag(WORD tag)
{
    for (const TagEntry& e : kTags)
        if (e.tag == tag)
            return &e;
    return nullptr;
}

const char* InstalledEncoder(const TagEntry& e)
{
    // The first non-null name the linked libavcodec can find wins, so for MPEG Layer-3 libshine is
    // used only when libmp3lame is absent; PCM and float rows yield null.
    for (const char* name : e.encoders)
        if (name && avcodec_find_encoder_by_name(name))
            return name;
    return nullptr;
}

// Appends little-endian fields to a record's extra bytes.
struct Extra {
    std::vector<BYTE> bytes;
    void W16(unsigned v)
    {
        bytes.push_back(static_cast<BYTE>(v));
        bytes.push_back(static_cast<BYTE>(v >> 8));
    }
    // Low half first: 128000 (0x0001F400) becomes the bytes 00 F4 01 00.
    void W32(DWORD v)
    {
        W16(v & 0xFFFF);
        W16(v >> 16);
    }
};

// Copies the head, sets cbSize to the extra length and lays the extra bytes right after the
// structure; MS ADPCM carries 2 + 2 + 7 * 4 = 32 extra bytes, IMA ADPCM 2, PCM none.
std::vector<BYTE> Record(const WAVEFORMATEX& head, const Extra& extra)
{
    WAVEFORMATEX wfx = head;
    wfx.cbSize = static_cast<WORD>(extra.bytes.size());
    std::vector<BYTE> out(sizeof(WAVEFORMATEX) + extra.bytes.size());
    std::memcpy(out.data(), &wfx, sizeof wfx);
    if (!extra.bytes.empty())
        std::memcpy(out.data() + sizeof wfx, extra.bytes.data(), extra.bytes.size());
    return out;
}

std::string ChannelText(WORD channels)
{
    // Any count other than 1 is labelled Stereo; the Add routines only pass 1 or 2.
    return channels == 1 ? "Mono" : "Stereo";
}

std::string RateText(DWORD rate)
{
    return std::to_string(rate) + " Hz";
}

void Add(std::vector<AcmFormatChoice>& out, const TagEntry& e, const std::vector<BYTE>& rec,
         const std::string& details)
{
    out.push_back({rec, e.name, details});
}

// ADPCM blocks grow with the rate as the classic codecs make them: 256 bytes a channel per 11025 Hz.
WORD AdpcmBlockAlign(DWORD rate, WORD channels)
{
    // Example: 22050 Hz stereo gives factor 2 and 256 * 2 * 2 = 1024 bytes; 8000 Hz is raised to
    // factor 1, and 44100 and 48000 Hz both give 4.
    DWORD factor = rate / 11025;
    if (factor < 1)
        factor = 1;
    if (factor > 4)
        factor = 4;
    return static_cast<WORD>(256 * channels * factor);
}

const DWORD kPcmRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000};
const DWORD kLawRates[] = {8000, 11025, 16000, 22050, 32000, 44100, 48000};
const DWORD kAdpcmRates[] = {8000, 11025, 22050, 44100, 48000};
const DWORD kMpegRates[] = {32000, 44100, 48000};
const short kMsAdpcmCoef[7][2] = {{256, 0}, {512, -256}, {0, 0},     {192, 64},
                                  {240, 0}, {460, -208}, {392, -232}};

void AddPcm(std::vector<AcmFormatChoice>& out, const TagEntry& e)
{
    // Emits 7 rates x 2 widths x 2 channel counts = 28 records with the rate outermost, so the
    // chooser lists them rate by rate.
    for (DWORD rate : kPcmRates)
        for (WORD bits : {WORD(8), WORD(16)})
            for (WORD ch : {WORD(1), WORD(2)})
                Add(out, e, Record(AcmMakePcm(rate, bits, ch), {}),
                    RateText(rate) + ", " + std::to_string(bits) + " Bit, " + ChannelText(ch));
}

void AddFloat(std::vector<AcmFormatChoice>& out, const TagEntry& e)
{
    for (DWORD rate : kPcmRates)
        for (WORD ch : {WORD(1), WORD(2)}) {
            // AcmMakePcm with 32 bits yields 4 bytes per channel per block, which float needs;
            // only the tag is changed afterwards.
            WAVEFORMATEX wfx = AcmMakePcm(rate, 32, ch);
            wfx.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
            Add(out, e, Record(wfx, {}), RateText(rate) + ", 32 Bit, " + ChannelText(ch));
        }
}

void AddLaw(std::vector<AcmFormatChoice>& out, const TagEntry& e)
{
    for (DWORD rate : kLawRates)
        for (WORD ch : {WORD(1), WORD(2)}) {
            // A-law and u-law store one byte per sample, so an 8-bit PCM head with the tag swapped
            // gives their block and byte rate.
            WAVEFORMATEX wfx = AcmMakePcm(rate, 8, ch);
            wfx.wFormatTag = e.tag;
            Add(out, e, Record(wfx, {}), RateText(rate) + ", 8 Bit, " + ChannelText(ch));
        }
}

void AddAdpcm(std::vector<AcmFormatChoice>& out, const TagEntry& e)
{
    const bool ms = e.tag == WAVE_FORMAT_ADPCM;
    for (DWORD rate : kAdpcmRates)
        for (WORD ch : {WORD(1), WORD(2)}) {
            WAVEFORMATEX wfx{};
            wfx.wFormatTag = e.tag;
            wfx.nChannels = ch;
            wfx.nSamplesPerSec = rate;
            wfx.nBlockAlign = AdpcmBlockAlign(rate, ch);
            wfx.wBitsPerSample = 4;
            // Block header bytes: 7 per channel for MS ADPCM, 4 per channel for IMA.
            const unsigned header = ms ? 7u * ch : 4u * ch;
            // Samples per block are the nibbles after the header plus the samples the header holds
            // (2 for MS, 1 for IMA): IMA at 22050 Hz stereo gives (1024 - 8) * 8 / 8 + 1 = 1017,
            // MS at 8000 Hz mono gives (256 - 7) * 8 / 4 + 2 = 500.
            const unsigned spb = (wfx.nBlockAlign - header) * 8 / (4 * ch) + (ms ? 2 : 1);
            // Byte rate is rate * block / samples per block, computed in 64 bits; the MS mono case
            // gives 8000 * 256 / 500 = 4096.
            wfx.nAvgBytesPerSec =
                static_cast<DWORD>(static_cast<unsigned long long>(rate) * wfx.nBlockAlign / spb);
            Extra x;
            // The extra holds samples per block, and for MS ADPCM also the coefficient count and
            // each kMsAdpcmCoef pair, every value stored as a 16-bit two's-complement word.
            x.W16(spb);
            if (ms) {
                x.W16(7);
                for (const auto& c : kMsAdpcmCoef) {
                    x.W16(static_cast<WORD>(c[0]));
                    x.W16(static_cast<WORD>(c[1]));
                }
            }
            Add(out, e, Record(wfx, x), RateText(rate) + ", 4 Bit, " + ChannelText(ch));
        }
}

void AddGsm(std::vector<AcmFormatChoice>& out, const TagEntry& e)
{
    WAVEFORMATEX wfx{};
    wfx.wFormatTag = e.tag;
    wfx.nChannels = 1;
    wfx.nSamplesPerSec = 8000;
    wfx.nAvgBytesPerSec = 1625;
    wfx.nBlockAlign = 65;
    wfx.wBitsPerSample = 0;
    Extra x;
    x.W16(320);
    Add(out, e, Record(wfx, x), "8000 Hz, Mono");
}

// MPEG-1 layer 2 and 3 and AC-3: one record per rate, mode and bit rate. The block alignment is
// the frame length where every frame has the same length, else 1.
void AddFramed(std::vector<AcmFormatChoice>& out, const TagEntry& e)
{
    const bool l2 = e.tag == WAVE_FORMAT_MPEG;
    const bool l3 = e.tag == WAVE_FORMAT_MPEGLAYER3;
    // Bit-rate lists in kbit/s; the third pair of lists belongs to AC-3, the only other tag that
    // reaches this routine.
    const std::vector<unsigned> stereo = l2   ? std::vector<unsigned>{128, 160, 192, 224, 256, 320, 384}
                                         : l3 ? std::vector<unsigned>{64, 96, 128, 160, 192, 224, 256, 320}
                                              : std::vector<unsigned>{96, 128, 192, 256, 384, 448};
    const std::vector<unsigned> mono = l2   ? std::vector<unsigned>{64, 96, 128, 160, 192}
                                       : l3 ? std::vector<unsigned>{32, 48, 64, 96, 128}
                                            : std::vector<unsigned>{64, 96, 128, 192};
    const unsigned samplesPerFrame = e.tag == WAVE_FORMAT_DOLBY_AC3 ? 1536 : 1152;
    for (DWORD rate : kMpegRates)
        for (WORD ch : {WORD(1), WORD(2)})
            for (unsigned kbps : ch == 1 ? mono : stereo) {
                WAVEFORMATEX wfx{};
                wfx.wFormatTag = e.tag;
                wfx.nChannels = ch;
                wfx.nSamplesPerSec = rate;
                wfx.nAvgBytesPerSec = kbps * 1000 / 8;
                // Frame length is kbps * 1000 * samples per frame bits over rate, and it is even
                // when it divides into whole bytes: layer 2 at 128 kbps and 48000 Hz gives
                // 147456000 / 384000 = 384 bytes exactly, while 44100 Hz gives 417.96, so frames
                // vary and the alignment falls back to 1.
                const unsigned long long frameBits = 1000ull * kbps * samplesPerFrame;
                const bool even = frameBits % (8ull * rate) == 0;
                const WORD frameBytes = static_cast<WORD>(frameBits / (8ull * rate));
                // Layer 3 always gets alignment 1; its truncated frame length goes into the
                // extra's block size instead, 417 bytes for 128 kbps at 44100 Hz.
                wfx.nBlockAlign = even && !l3 ? frameBytes : 1;
                wfx.wBitsPerSample = 0;
                Extra x;
                if (l2) {                   // MPEG1WAVEFORMAT
                    x.W16(2);               // layer 2
                    x.W32(kbps * 1000);     // bit rate
                    x.W16(ch == 1 ? 8 : 1); // single channel / stereo
                    x.W16(0);               // mode extension
                    x.W16(1);               // no emphasis
                    x.W16(0x10);            // MPEG-1
                    x.W32(0);
                    x.W32(0);
                } else if (l3) {         // MPEGLAYER3WAVEFORMAT
                    x.W16(1);            // MPEGLAYER3_ID_MPEG
                    x.W32(even ? 2 : 0); // padding off when frames never need it
                    x.W16(frameBytes);   // block size
                    x.W16(1);            // frames per block
                    x.W16(1393);         // codec delay
                }
                Add(out, e, Record(wfx, x),
                    std::to_string(kbps) + " kBit/s, " + RateText(rate) + ", " + ChannelText(ch));
            }
}

std::vector<AcmFormatChoice> BuildTable()
{
    std::vector<AcmFormatChoice> out;
    for (const TagEntry& e : kTags) {
        // A tag whose encoder is absent adds no records, so the list shrinks with the libavcodec
        // build.
        if (!AcmTagInstalled(e.tag))
            continue;
        switch (e.tag) {
        case WAVE_FORMAT_PCM:
            AddPcm(out, e);
            break;
        case WAVE_FORMAT_IEEE_FLOAT:
            AddFloat(out, e);
            break;
        case WAVE_FORMAT_ALAW:
        case WAVE_FORMAT_MULAW:
            AddLaw(out, e);
            break;
        case WAVE_FORMAT_ADPCM:
        case WAVE_FORMAT_IMA_ADPCM:
            AddAdpcm(out, e);
            break;
        case WAVE_FORMAT_GSM610:
            AddGsm(out, e);
            break;
        // The default branch receives the three remaining kTags entries: MPEG, Layer-3 and AC-3.
        default:
            AddFramed(out, e);
            break;
        }
    }
    return out;
}

} // namespace

const std::vector<AcmFormatChoice>& AcmInstalledFormats()
{
    // Built on the first call; a function-local static is initialised once even with concurrent
    // callers, and later calls return the same vector.
    static const std::vector<AcmFormatChoice> table = BuildTable();
    return table;
}

const char* AcmEncoderFor(WORD tag)
{
    const TagEntry* e = FindTag(tag);
    return e ? InstalledEncoder(*e) : nullptr;
}

bool AcmTagInstalled(WORD tag)
{
    // PCM and float are converted by libswresample alone and need no encoder, so they always count
    // as installed.
    if (tag == WAVE_FORMAT_PCM || tag == WAVE_FORMAT_IEEE_FLOAT)
        return true;
    return AcmEncoderFor(tag) != nullptr;
}

std::string AcmTagName(WORD tag)
{
    const TagEntry* e = FindTag(tag);
    return e ? e->name : std::string();
}

bool AcmFormatValid(const WAVEFORMATEX* wfx)
{
    // Null, an unlisted tag or a channel count outside 1 to 2 fails at once.
    if (!wfx || !FindTag(wfx->wFormatTag) || wfx->nChannels < 1 || wfx->nChannels > 2)
        return false;
    if (wfx->nSamplesPerSec < 8000 || wfx->nSamplesPerSec > 192000 || wfx->nBlockAlign == 0 ||
        wfx->nAvgBytesPerSec == 0)
        return false;
    // Only PCM and float get width and alignment checks, e.g. 16-bit stereo PCM needs block 4;
    // compressed tags pass on the shared checks alone.
    if (wfx->wFormatTag == WAVE_FORMAT_PCM)
        return (wfx->wBitsPerSample == 8 || wfx->wBitsPerSample == 16) &&
               wfx->nBlockAlign == wfx->nChannels * wfx->wBitsPerSample / 8;
    if (wfx->wFormatTag == WAVE_FORMAT_IEEE_FLOAT)
        return wfx->wBitsPerSample == 32 && wfx->nBlockAlign == wfx->nChannels * 4;
    return true;
}

WAVEFORMATEX AcmMakePcm(DWORD rate, WORD bits, WORD channels)
{
    WAVEFORMATEX wfx{};
    wfx.wFormatTag = WAVE_FORMAT_PCM;
    wfx.nChannels = channels;
    wfx.nSamplesPerSec = rate;
    wfx.wBitsPerSample = bits;
    // bits / 8 needs whole-byte widths; 44100 Hz 16-bit stereo gives block 4 and 176400 bytes a
    // second.
    wfx.nBlockAlign = static_cast<WORD>(channels * (bits / 8));
    wfx.nAvgBytesPerSec = wfx.nBlockAlign * rate;
    wfx.cbSize = 0;
    return wfx;
}
