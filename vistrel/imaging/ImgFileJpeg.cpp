#include "ImgFileJpeg.h"

#include "Dib.h"
#include "ImgFileMessages.h"
#include "JpegErrorManager.h"
#include "JpegMemorySource.h"
#include "PackedDib.h"
#include "PixelShape.h"
#include "WideFile.h"

#include <cstdlib>
#include <cstring>

#if !defined(JCS_EXTENSIONS)
#error "libjpeg-turbo's extended colour spaces are required"
#endif

namespace
{

// Where a decoded picture goes: Prepare returns the packed DIB to fill (null when it cannot be had),
// Discard releases it after a failure.
class DibSink
{
  public:
    virtual ~DibSink() = default;
    virtual BYTE* Prepare(int width, int height, std::size_t bitsBytes) = 0;
    virtual void Discard() = 0;
};

class HeapDibSink : public DibSink
{
  public:
    explicit HeapDibSink(BYTE* block) : m_block(block) {}
    BYTE* Prepare(int width, int height, std::size_t bitsBytes) override
    {
        const bool passedIn = m_block != nullptr;
        m_block = PreparePackedDib(m_block, width, height, bitsBytes);
        if (!m_block && !passedIn)
            ShowImgFileMessage(L"JpegFile :\nOut of memory");
        return m_block;
    }
    void Discard() override
    {
        std::free(m_block);
        m_block = nullptr;
    }
    BYTE* Take() { return m_block; }

  private:
    BYTE* m_block;
};

class GlobalDibSink : public DibSink
{
  public:
    BYTE* Prepare(int width, int height, std::size_t bitsBytes) override
    {
        m_block = std::make_unique<GlobalBlock>();
        if (!m_block->Resize(static_cast<int>(kPackedDibHeaderBytes + bitsBytes))) {
            ShowImgFileMessage(L"JpegFile :\nOut of memory");
            return nullptr;
        }
        const BITMAPINFOHEADER header = MakeDibHeader(width, height);
        std::memcpy(m_block->m_pBuff, &header, sizeof header);
        return m_block->m_pBuff;
    }
    void Discard() override { m_block.reset(); }
    std::unique_ptr<GlobalBlock> Take() { return std::move(m_block); }

  private:
    std::unique_ptr<GlobalBlock> m_block;
};

// Decodes from the source that attach sets up into the sink's packed DIB; rows are written
// bottom-up in blue-green-red order straight from the library, padding bytes are zero.
bool Decompress(void (*attach)(j_decompress_ptr, const void*), const void* source, DibSink& sink)
{
    JpegErrorManager err;
    jpeg_decompress_struct cinfo;
    cinfo.err = InitJpegErrorManager(err);
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        sink.Discard();
        return false;
    }
    jpeg_create_decompress(&cinfo);
    attach(&cinfo, source);
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&cinfo);

    const int width = static_cast<int>(cinfo.output_width);
    const int height = static_cast<int>(cinfo.output_height);
    const std::size_t bytes = PackedDibRgb24Bytes(width, height);
    const int stride = bytes != 0 ? Rgb24Stride(width) : 0;
    BYTE* dib = cinfo.output_components == 3 && bytes != 0 ? sink.Prepare(width, height, bytes) : nullptr;
    if (!dib) {
        jpeg_destroy_decompress(&cinfo);
        sink.Discard();
        return false;
    }
    BYTE* bits = PackedDibBits(dib);
    if (stride != 3 * width)
        std::memset(bits, 0, bytes);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row =
            bits + static_cast<std::size_t>(height - 1 - static_cast<int>(cinfo.output_scanline)) * stride;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

void AttachFile(j_decompress_ptr cinfo, const void* file)
{
    jpeg_stdio_src(cinfo, static_cast<FILE*>(const_cast<void*>(file)));
}

void AttachBlock(j_decompress_ptr cinfo, const void* block)
{
    UseJpegMemorySource(cinfo, *static_cast<const GlobalBlock*>(block));
}

} // namespace

BYTE* CImgFileJpeg::Read(const wchar_t* path, BYTE* block)
{
    FILE* file = OpenWideFile(path, "rb");
    if (!file) {
        std::free(block);
        return nullptr;
    }
    HeapDibSink sink(block);
    const bool ok = Decompress(AttachFile, file, sink);
    std::fclose(file);
    return ok ? sink.Take() : nullptr;
}

std::unique_ptr<GlobalBlock> CImgFileJpeg::LoadFromGlobal(const GlobalBlock& block)
{
    GlobalDibSink sink;
    return Decompress(AttachBlock, &block, sink) ? sink.Take() : nullptr;
}

BOOL CImgFileJpeg::Write(const BYTE* bits, BITMAPINFOHEADER& header, const wchar_t* path, int quality)
{
    const int width = header.biWidth;
    const int height = header.biHeight;
    if (!bits || PackedDibRgb24Bytes(width, height) == 0)
        return FALSE;
    header = DibHeaderKeepingShape(header);
    const int stride = Rgb24Stride(width);
    FILE* file = OpenWideFile(path, "wb");
    if (!file)
        return FALSE;

    JpegErrorManager err;
    jpeg_compress_struct cinfo;
    cinfo.err = InitJpegErrorManager(err);
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::fclose(file);
        RemoveUnfinishedFile(path);
        return FALSE;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    PixelShape aspect;
    if (GetPixelShape(header, aspect)) {
        // Density unit 0: the densities are the pixel's width : height, as JFIF readers take them.
        cinfo.density_unit = 0;
        cinfo.X_density = static_cast<UINT16>(aspect.num);
        cinfo.Y_density = static_cast<UINT16>(aspect.den);
    }
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // The picture's top row is the last row of the bits.
        JSAMPROW row = const_cast<BYTE*>(bits) +
                       static_cast<std::size_t>(height - 1 - static_cast<int>(cinfo.next_scanline)) * stride;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    if (!CloseWrittenFile(file)) {
        RemoveUnfinishedFile(path);
        return FALSE;
    }
    return TRUE;
}
