// The objects behind PAVIFILE and PAVISTREAM. Internal to the AVI functions of VfwApi.h.
//
// A raw stream belongs to a file and maps to one libavformat stream; a compressed stream sits on a
// raw stream and either passes uncompressed frames through or runs a compressor of its own.
#pragma once

#include "VfwApi.h"

#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecParserContext;
struct AVCodecContext;

struct AviFile {
    int refs = 1;
    AVFormatContext* ctx = nullptr;
    bool headerWritten = false;
    bool failed = false; // the header could not be written: nothing more goes in
    std::vector<AviStream*> streams;
};

struct AviStream {
    int refs = 1;
    // Raw stream
    AviFile* file = nullptr;
    int index = -1;
    AVISTREAMINFOW info{};
    std::vector<BYTE> format;
    std::vector<BYTE> topDown; // an uncompressed picture's rows as the file stores them
    // Framed audio (MPEG audio, AC-3) goes into the file one codec frame per chunk; the parser cuts
    // the byte stream into frames and the sample count places them.
    AVCodecParserContext* parser = nullptr;
    AVCodecContext* parserCodec = nullptr;
    std::vector<BYTE> parserInput; // the caller's bytes with the padding the parser reads past them
    long long audioSamples = 0;
    // Compressed stream
    AviStream* target = nullptr;
    AVICOMPRESSOPTIONS options{};
    std::vector<BYTE> parms;
    HIC hic = nullptr;
    BITMAPINFOHEADER input{};
    bool started = false;
};
