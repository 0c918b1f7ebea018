// Video compressors and the AVI file library, as the AVI writer and its codec dialog call them.
//
// Installed compressors are the libavcodec video encoders that suit AVI, each under its FOURCC
// handler (VfwCompressorTable.h). "DIB " is no compressor: uncompressed frames go through a
// compressed stream made with that handler. AVI files are written by libavformat's avi muxer
// (OpenDML, so files may pass 4 GB).
//
// Contract:
// - A compressor handle (HIC) belongs to whoever opened it until ICClose. ICSeqCompressFrame
//   returns a pointer into the compressor, valid until its next call or ICSeqCompressFrameEnd.
// - AVI files and streams are reference counted: AVIFileOpenW and every stream made hold one
//   reference each; the file is finished and closed when its last reference goes. All streams must
//   be created before the first sample is written (the container header is written then).
// - HRESULT 0 (AVIERR_OK) is success; ICERR_OK (0) likewise for compressor messages.
// - Everything runs on the caller's thread; one file or compressor is not shared between threads.
// - ICM_CONFIGURE and ICM_ABOUT show the dialogs installed with VfwSetCompressorDialogUi
//   (VfwDialogs.h).
#pragma once

#include "wintypes.h"

#include <cstdint>

using LRESULT = std::intptr_t;
using HRESULT = LONG;
using UINT = unsigned int;

// ---- compressors ----------------------------------------------------------------------------

struct VfwCompressor;
using HIC = VfwCompressor*;

constexpr DWORD ICTYPE_VIDEO = MakeFourCC('v', 'i', 'd', 'c');
constexpr UINT ICMODE_COMPRESS = 1;
constexpr UINT ICMODE_QUERY = 4;

constexpr LRESULT ICERR_OK = 0;
constexpr LRESULT ICERR_UNSUPPORTED = -1;
constexpr LRESULT ICERR_BADFORMAT = -2;
constexpr LRESULT ICERR_MEMORY = -3;
constexpr LRESULT ICERR_INTERNAL = -4;
constexpr LRESULT ICERR_ABORT = -10;
constexpr LRESULT ICERR_BADPARAM = -16;
constexpr LRESULT ICERR_BADSIZE = -23;
constexpr LRESULT ICERR_CANCEL = -200; // the user cancelled a dialog

// Capability flags of ICINFO.dwFlags.
constexpr DWORD VIDCF_QUALITY = 0x0001;
constexpr DWORD VIDCF_CRUNCH = 0x0002;
constexpr DWORD VIDCF_TEMPORAL = 0x0004;
constexpr DWORD VIDCF_COMPRESSFRAMES = 0x0008;

// Messages of ICSendMessage and their parameters.
constexpr UINT ICM_GETSTATE =
    0x5000; // p1: buffer or 0 (size query), p2: bytes; returns size, or ICERR_OK after a copy
constexpr UINT ICM_SETSTATE =
    0x5001; // p1: block, p2: bytes; returns bytes used, or an error for a foreign block
constexpr UINT ICM_GETINFO = 0x5002;   // p1: ICINFO*, p2: bytes; returns bytes filled
constexpr UINT ICM_CONFIGURE = 0x500A; // p1: -1 query, else owner window; returns ICERR_OK / ICERR_CANCEL
constexpr UINT ICM_ABOUT = 0x500B;     // p1: -1 query, else owner window
constexpr UINT ICM_COMPRESS_GET_FORMAT = 0x4004;  // p1: input header, p2: output buffer or 0 (size query)
constexpr UINT ICM_COMPRESS_QUERY = 0x4006;       // p1: input header, p2: output header or 0
constexpr UINT ICM_COMPRESS_FRAMES_INFO = 0x4046; // p1: ICCOMPRESSFRAMES*, p2: bytes

constexpr std::intptr_t ICQUERY = -1;

struct ICINFO {
    DWORD dwSize;
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwVersion;
    DWORD dwVersionICM;
    wchar_t szName[16];
    wchar_t szDescription[128];
    wchar_t szDriver[128];
};

struct ICCOMPRESSFRAMES {
    DWORD dwFlags;
    BITMAPINFOHEADER* lpbiOutput;
    std::intptr_t lOutput;
    BITMAPINFOHEADER* lpbiInput;
    std::intptr_t lInput;
    LONG lStartFrame;
    LONG lFrameCount;
    LONG lQuality;  // 0-10000
    LONG lDataRate; // bytes per second
    LONG lKeyRate;  // a key frame every this many frames
    DWORD dwRate;
    DWORD dwScale;
    DWORD dwOverheadPerFrame;
    DWORD dwReserved2;
    void* GetData;
    void* PutData;
};

constexpr DWORD ICMF_COMPVARS_VALID = 0x00000001;

struct COMPVARS {
    LONG cbSize;
    DWORD dwFlags;
    HIC hic;
    DWORD fccType;
    DWORD fccHandler;
    BITMAPINFOHEADER* lpbiIn;
    BITMAPINFOHEADER* lpbiOut;
    void* lpBitsOut;
    void* lpBitsPrev;
    LONG lFrame;
    LONG lKey;      // a key frame every this many frames; 0: only the first
    LONG lDataRate; // kilobytes per second
    LONG lQ;        // 0-10000
    LONG lKeyCount;
    void* lpState;
    LONG cbState;
};

// The index-th installed compressor of the type (fccHandlerOrIndex is an index here).
BOOL ICInfo(DWORD fccType, DWORD fccHandlerOrIndex, ICINFO* info);
// Null when no installed compressor has the handler (always for "DIB ").
HIC ICOpen(DWORD fccType, DWORD fccHandler, UINT mode);
LRESULT ICClose(HIC hic);
LRESULT ICSendMessage(HIC hic, UINT msg, std::intptr_t p1, std::intptr_t p2);
LRESULT ICGetInfo(HIC hic, ICINFO* info, DWORD bytes);

// Opens the compressor's encoder for frames of the given format with the variables' quality, key
// rate and data rate (and the rates sent with ICM_COMPRESS_FRAMES_INFO).
BOOL ICSeqCompressFrameStart(COMPVARS* pc, const BITMAPINFOHEADER* input);
// Compresses one frame; null when nothing came out. key and size receive the frame's key flag and
// its length in bytes.
void* ICSeqCompressFrame(COMPVARS* pc, UINT flags, const void* bits, BOOL* key, LONG* size);
void ICSeqCompressFrameEnd(COMPVARS* pc);

// ---- AVI files ------------------------------------------------------------------------------

struct AviFile;
struct AviStream;
using PAVIFILE = AviFile*;
using PAVISTREAM = AviStream*;

constexpr HRESULT AVIERR_OK = 0;
constexpr HRESULT AVIERR_UNSUPPORTED = static_cast<HRESULT>(0x80044065);
constexpr HRESULT AVIERR_BADFORMAT = static_cast<HRESULT>(0x80044066);
constexpr HRESULT AVIERR_MEMORY = static_cast<HRESULT>(0x80044067);
constexpr HRESULT AVIERR_BADPARAM = static_cast<HRESULT>(0x8004406A);
constexpr HRESULT AVIERR_FILEWRITE = static_cast<HRESULT>(0x8004406D);
constexpr HRESULT AVIERR_FILEOPEN = static_cast<HRESULT>(0x8004406E);
constexpr HRESULT AVIERR_NOCOMPRESSOR = static_cast<HRESULT>(0x80044071);
constexpr HRESULT AVIERR_ERROR = static_cast<HRESULT>(0x800440C7);

constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_SHARE_EXCLUSIVE = 0x0010;
constexpr UINT OF_CREATE = 0x1000;

constexpr DWORD AVIIF_KEYFRAME = 0x00000010;

constexpr DWORD streamtypeVIDEO = MakeFourCC('v', 'i', 'd', 's');
constexpr DWORD streamtypeAUDIO = MakeFourCC('a', 'u', 'd', 's');

constexpr DWORD AVICOMPRESSF_INTERLEAVE = 0x01;
constexpr DWORD AVICOMPRESSF_DATARATE = 0x02;
constexpr DWORD AVICOMPRESSF_KEYFRAMES = 0x04;
constexpr DWORD AVICOMPRESSF_VALID = 0x08;

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct AVISTREAMINFOW {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwFlags;
    DWORD dwCaps;
    WORD wPriority;
    WORD wLanguage;
    DWORD dwScale;
    DWORD dwRate; // dwRate / dwScale = samples per second
    DWORD dwStart;
    DWORD dwLength;
    DWORD dwInitialFrames;
    DWORD dwSuggestedBufferSize;
    DWORD dwQuality;
    DWORD dwSampleSize;
    RECT rcFrame;
    DWORD dwEditCount;
    DWORD dwFormatChangeCount;
    wchar_t szName[64];
};

struct AVICOMPRESSOPTIONS {
    DWORD fccType;
    DWORD fccHandler;
    DWORD dwKeyFrameEvery;
    DWORD dwQuality; // 0-10000
    DWORD dwBytesPerSecond;
    DWORD dwFlags;
    void* lpFormat;
    DWORD cbFormat;
    void* lpParms; // compressor state block
    DWORD cbParms;
    DWORD dwInterleaveEvery;
};

void AVIFileInit();
void AVIFileExit();
HRESULT AVIFileOpenW(PAVIFILE* file, const wchar_t* path, UINT mode, void* handler);
// A video stream needs dwRate and dwScale; an audio stream gets its rates from its format.
HRESULT AVIFileCreateStreamW(PAVIFILE file, PAVISTREAM* stream, const AVISTREAMINFOW* info);
// A stream that compresses what is written to it into source with the options' handler;
// "DIB " (or 0) passes uncompressed frames through.
HRESULT AVIMakeCompressedStream(PAVISTREAM* compressed, PAVISTREAM source, const AVICOMPRESSOPTIONS* options,
                                void* handler);
// Video: a BITMAPINFOHEADER (followed by codec data); audio: a WAVEFORMATEX with its extra bytes.
HRESULT AVIStreamSetFormat(PAVISTREAM stream, LONG position, const void* format, LONG bytes);
// bytes: in, the room at format (format may be null to ask the size); out, the format's size.
HRESULT AVIStreamReadFormat(PAVISTREAM stream, LONG position, void* format, LONG* bytes);
HRESULT AVIStreamWrite(PAVISTREAM stream, LONG start, LONG samples, const void* data, LONG bytes, DWORD flags,
                       LONG* samplesWritten, LONG* bytesWritten);
unsigned long AVIStreamRelease(PAVISTREAM stream);
unsigned long AVIFileRelease(PAVIFILE file);
// Not of the Windows set, where the last release finishes a file and cannot fail: finishes the file
// now (held audio, index, header sizes) and closes it, so a disk that fills up at the very end shows.
// AVIERR_FILEWRITE when that writing fails; AVIERR_OK otherwise, also when nothing was written. Later
// writes to the file's streams fail; the file and its streams still need their releases.
HRESULT AVIFileEndWriting(PAVIFILE file);
