/* libpictrix: the MPEG-2 decoder component, one C function per operation.
 *
 * State: one decoder per process, kept inside the library (no handle). Not thread-safe: every
 * function is called from one thread, the one that runs the decoder.
 *
 * Sources: AddFile lists files (paths are UTF-8); OpenList joins the listed files into one byte
 * stream and opens it; Prepare decodes the first picture. All positions are byte offsets into the
 * joined stream.
 *
 * Runs: Seek places the next run, then DecodeNext is called until it returns 0; EndStep follows
 * each call and EndRun ends the run. A run without a Seek continues after the last picture, or
 * first moves to the I-frame the status record's request names. Each run announces its first
 * position (event 8) and then every change; a B picture carries the position of the anchor picture
 * decoded ahead of it, so positions never decrease within a run.
 *
 * Events reach the function given to SetCallback from inside DecodeNext, from the library's own
 * code and never from inside an FFmpeg callback, so a C++ exception thrown by the event function
 * leaves DecodeNext and the decoder stays usable for Seek and new runs.
 *
 * Memory: every pointer returned (status record, picture bits, PCM data, names) belongs to the
 * library. Picture bits stay valid until the next picture or the next OpenList; PCM data until
 * EndStep; names until the list or the audio output changes. Text buffers given to GetAspectText
 * and GetTrackText hold at least PICTRIX_TEXT_BYTES bytes and receive a terminated UTF-8 text.
 */
#ifndef PICTRIX_H
#define PICTRIX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(PICTRIX_BUILDING)
#define PICTRIX_API __attribute__((visibility("default")))
#else
#define PICTRIX_API
#endif

#define PICTRIX_TEXT_BYTES 268

/* Events passed to the callback. */
enum {
    PICTRIX_EVENT_PICTURE = 1,      /* a picture is decoded: GetFrameBits/GetFrameHeader */
    PICTRIX_EVENT_RUN_END = 2,      /* the data of the run has ended */
    PICTRIX_EVENT_AUDIO_FORMAT = 5, /* GetSampleRate is valid; 16-bit stereo at that rate */
    PICTRIX_EVENT_SILENCE = 6,      /* GetSilenceCount sample frames of silence are due */
    PICTRIX_EVENT_PCM = 7,          /* GetPCM gives the next block of samples */
    PICTRIX_EVENT_POSITION = 8      /* the position fields of the status record changed */
};

/* Open errors (GetOpenError, OpenList). */
enum {
    PICTRIX_OK = 0,
    PICTRIX_ERR_NO_FILES = 1, /* nothing listed */
    PICTRIX_ERR_READ = 2,     /* a listed file cannot be read */
    PICTRIX_ERR_NOT_MPEG = 3, /* the data is not a program or transport stream the demuxer understands */
    PICTRIX_ERR_NO_VIDEO = 4, /* no video stream */
    PICTRIX_ERR_DECODE = 5    /* the video cannot be decoded (no picture) */
};

/* Audio output (SetAudioOutput) and audio mode (SetAudioMode). */
enum {
    PICTRIX_AUDIO_NONE = 0,
    PICTRIX_AUDIO_EXTRACT = 1, /* audio-only runs; files named from the given base path */
    PICTRIX_AUDIO_EVENTS = 2,  /* PCM through events 5, 6, 7 alongside the pictures */
    PICTRIX_MODE_RAW = 1,      /* extraction writes the elementary stream unconverted */
    PICTRIX_MODE_PCM = 2,      /* decoded 16-bit stereo PCM at the source rate */
    PICTRIX_TRACK_NONE = 100
};

/* The status record. Fields sit at fixed byte offsets: the stream length at 2048, the position of
 * the latest picture as file base (2056) plus offset inside that file (2096), and at 2088 the
 * I-frame request the caller sets to -1 or +1 before a run. */
typedef struct PictrixStatus {
    uint8_t reserved0[2048];
    uint64_t streamLength; /* 2048 */
    uint64_t fileBase;     /* 2056 */
    uint8_t reserved1[24];
    int32_t iframeRequest; /* 2088 */
    int32_t reserved2;
    uint64_t fileOffset; /* 2096 */
} PictrixStatus;

/* Same layout as the Windows BITMAPINFOHEADER (40 bytes, little-endian). */
#pragma pack(push, 1)
typedef struct PictrixBitmapHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
} PictrixBitmapHeader;
#pragma pack(pop)

/* The planes of a decoded 4:2:0 picture: Y, Cb, Cr, rows top-down, pitch bytes apart. */
typedef struct PictrixPlanes {
    const unsigned char* data[3];
    int pitch[3];
    int width;
    int height;
} PictrixPlanes;

/* Deinterlacing inside the decoder (SetDeinterlace). */
enum {
    PICTRIX_DEINT_NONE = 0,
    PICTRIX_DEINT_INTERLACED = 1, /* the pictures stored interlaced; one picture per frame */
    PICTRIX_DEINT_FIELDS = 2      /* every picture, one per field: twice the picture rate */
};

/* The subtitle visible on the latest picture (GetSubtitleImage): pixels as 32-bit 0xAARRGGBB values
 * (bytes B, G, R, A on this little-endian platform), straight alpha, rows top-down, width apart, placed
 * at x, y of the picture counted from its top-left corner. */
typedef struct PictrixSubtitleImage {
    const uint32_t* pixels;
    int x;
    int y;
    int width;
    int height;
    int forced; /* nonzero: the stream marks it as shown even when subtitles are off */
} PictrixSubtitleImage;

/* One packet of the chosen subtitle stream as stored (GetSubtitlePacket), for copying. */
typedef struct PictrixSubtitlePacket {
    const unsigned char* data;
    int bytes;
    int64_t start;    /* microseconds from the latest picture's time; negative when it began before */
    int64_t duration; /* microseconds the packet says it is shown; 0 when it does not say */
} PictrixSubtitlePacket;

#define PICTRIX_SUBTITLE_NONE (-1)

typedef int (*PictrixCallback)(int event);

/* Resets the decoder; returns 0. */
PICTRIX_API int Pictrix_Initialize(int flags);
/* Sets the event function (null: no events); returns 0. */
PICTRIX_API int Pictrix_SetCallback(PictrixCallback callback);
/* Works on the next piece of data; nonzero while data remains. At the end raises event 2 and returns 0. */
PICTRIX_API int Pictrix_DecodeNext(void);
/* Nonzero while runs raise no picture events (audio extraction). */
PICTRIX_API int Pictrix_IsAudioOnly(void);
PICTRIX_API PictrixStatus* Pictrix_GetStatus(void);
/* Ends one DecodeNext step: the step's PCM block is released. Returns 0. */
PICTRIX_API int Pictrix_EndStep(void);
/* Time of the latest picture from the start of the stream, whole seconds. */
PICTRIX_API unsigned int Pictrix_GetTimeSeconds(void);
/* Places the next run on the first I-frame whose packet starts at or after the position (0: the
 * first picture). Modes 2 and 300 behave alike. Returns 0, or nonzero when no source is open. */
PICTRIX_API int Pictrix_Seek(uint32_t low, uint32_t high, int mode);
/* Lists a file; 0 when it exists and can be read, nonzero otherwise (nothing listed). */
PICTRIX_API int Pictrix_AddFile(const char* path);
/* Opens the listed files as one stream (an empty list closes); returns GetOpenError. */
PICTRIX_API int Pictrix_OpenList(void);
/* Forgets the listed files and closes the stream; returns 0. */
PICTRIX_API int Pictrix_ClearFiles(void);
/* Bottom-up BGR24 pixels of the latest picture, rows padded to 4 bytes; null when none. */
PICTRIX_API unsigned char* Pictrix_GetFrameBits(void);
/* The latest picture as decoded, when it is 8-bit 4:2:0 BT.601 video range with even sides (the
 * colours GetFrameBits starts from): fills planes and returns 0, valid as long as GetFrameBits' pixels.
 * Nonzero otherwise (planes untouched). */
PICTRIX_API int Pictrix_GetFramePlanes(PictrixPlanes* planes);
/* Deinterlacing by FFmpeg's bwdif (PICTRIX_DEINT_*) of the pictures decoded from now on. The
 * filter looks at the next frame: a picture comes out one frame later than it would without, the last
 * with the end of the data. A change drops the pictures the filter holds. Returns 0, nonzero for
 * other values. */
PICTRIX_API int Pictrix_SetDeinterlace(int mode);
PICTRIX_API int Pictrix_GetFileCount(void);
/* Path of listed file index; null when out of range. */
PICTRIX_API const char* Pictrix_GetFileName(int index);
/* Decodes the first picture and places the next run at the start; returns GetOpenError. */
PICTRIX_API int Pictrix_Prepare(void);
/* 0 when the open stream has decodable video, else a PICTRIX_ERR_ value. */
PICTRIX_API int Pictrix_GetOpenError(void);
/* Pictures per second (with PICTRIX_DEINT_FIELDS, fields per second); 0 when no source is open. */
PICTRIX_API double Pictrix_GetFrameRate(void);
/* mode: PICTRIX_AUDIO_*; path: base name of extracted files (mode 1), may be null otherwise.
 * Returns 0, or nonzero when extraction cannot start (no path, no track, file not created). */
PICTRIX_API int Pictrix_SetAudioOutput(int mode, const char* path);
/* Extracted file: base + ".ac3"/".mpa"/".dts"/".pcm"/".aac"/".latm" (raw mode) or base + ".wav" (PCM mode);
 * empty when no extraction is set. */
PICTRIX_API const char* Pictrix_GetAudioFileName(void);
/* Track 0..7 (audio streams in stream-id order) or 100 for none; returns 0, nonzero for others. */
PICTRIX_API int Pictrix_SetAudioTrack(int track);
PICTRIX_API int Pictrix_GetAudioTrack(void);
/* Video bit rate of the sequence header in units of 400 bit/s (the mux rate when it has none). */
PICTRIX_API int Pictrix_GetBitRate(void);
/* Display aspect ratio text such as "4:3"; returns the text length. */
PICTRIX_API int Pictrix_GetAspectText(char* buffer);
/* Description of track 0..7, empty when the track does not exist; returns the text length. */
PICTRIX_API int Pictrix_GetTrackText(int track, char* buffer);
/* Ends the current run (stoppedByUser 1 when the user stopped it); returns 0, or nonzero when the
 * extracted audio file could not be written completely (a full disk): the extraction has ended. */
PICTRIX_API int Pictrix_EndRun(int stoppedByUser);
/* PICTRIX_MODE_PCM or PICTRIX_MODE_RAW; returns 0, nonzero for other values. */
PICTRIX_API int Pictrix_SetAudioMode(int mode);
/* During event 7: *data receives the samples, the result is their byte count; <= 0 when none. */
PICTRIX_API int Pictrix_GetPCM(unsigned char** data);
/* Sample rate of the selected track in Hz; 0 when there is none. */
PICTRIX_API int Pictrix_GetSampleRate(void);
/* During event 6: number of 4-byte sample frames of silence. */
PICTRIX_API int Pictrix_GetSilenceCount(void);
/* Header of the latest picture (RGB24); all zero when there is none. */
PICTRIX_API PictrixBitmapHeader Pictrix_GetFrameHeader(void);
/* Programme that the next OpenList opens, by the number a transport stream gives it (its service
 * id); 0, or a number the stream does not hold: the first programme with MPEG video. Returns 0. */
PICTRIX_API int Pictrix_SetProgramme(int number);
/* Programmes with MPEG video in the open stream (1 for a program stream; 0 when none is open). */
PICTRIX_API int Pictrix_GetProgrammeCount(void);
/* Number of the open programme (0 in a program stream). */
PICTRIX_API int Pictrix_GetProgramme(void);
/* Number of programme index 0..count-1, in the order the stream lists them (0 in a program
 * stream and out of range). */
PICTRIX_API int Pictrix_GetProgrammeNumber(int index);
/* Damaged packets of the video and the chosen track read since the stream was opened, each counted
 * once however often it is read: damaged sound is skipped, damaged video goes to the decoder, which
 * hides the damage. */
PICTRIX_API int Pictrix_GetDamagedCount(void);
/* DVD subtitle streams (sub-pictures: 0x20-0x3F of a program stream, and those of the open programme of
 * a transport stream) found when the stream was opened, in stream-id order; at most 32. */
PICTRIX_API int Pictrix_GetSubtitleCount(void);
/* Description of subtitle stream index, e.g. "DVD subtitle 0x20 (eng)"; empty when out of range.
 * Returns the text length. */
PICTRIX_API int Pictrix_GetSubtitleText(int index, char* buffer);
/* Chooses the subtitle stream the runs decode, by index, or PICTRIX_SUBTITLE_NONE (the default); kept
 * across OpenList, an index the stream does not hold reads none. Without a choice subtitles are not
 * read at all. With one, a picture may wait for the subtitle packets stored after it (a few at most).
 * Its palette is the one the stream carries, else the 16 colours of FFmpeg's dvdsub encoder (black,
 * blue, green, red, yellow, magenta, cyan, white, olive, light blue, purple, light green, teal,
 * pink, dark grey, light grey). Returns 0, nonzero for an index below -1 or above 31. */
PICTRIX_API int Pictrix_SetSubtitle(int index);
PICTRIX_API int Pictrix_GetSubtitle(void);
/* The chosen stream's header as FFmpeg's decoder and Matroska read it ("size: WxH" and "palette:"
 * lines); empty when none is chosen. Valid until the choice or the stream changes. */
PICTRIX_API const char* Pictrix_GetSubtitleHeader(void);
/* During event 1: the subtitle visible on that picture. Fills image and returns 0; nonzero when none
 * is (image untouched). The pixels stay valid until the next picture or Seek. */
PICTRIX_API int Pictrix_GetSubtitleImage(PictrixSubtitleImage* image);
/* During event 1: the packets of the chosen stream that begin before the end of that picture and were
 * not given with an earlier one; GetSubtitlePacket fills packet index and returns 0, nonzero when out
 * of range. Valid until the next picture. */
PICTRIX_API int Pictrix_GetSubtitlePacketCount(void);
PICTRIX_API int Pictrix_GetSubtitlePacket(int index, PictrixSubtitlePacket* packet);

#ifdef __cplusplus
}
#endif

#endif
