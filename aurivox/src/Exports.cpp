// The three exported functions over the library's single decoder.
#include "aurivox/aurivox.h"

#include "FrameDriver.h"

static_assert(AURIVOX_OUTPUT_BYTES == aurivox::kOutputBytes);
static_assert(AURIVOX_FRAME_OUTPUT_BYTES == aurivox::kPcmBlockBytes);
static_assert(AURIVOX_PENDING_BYTES == aurivox::kPendingBytes);

namespace
{

aurivox::Decoder gDecoder;

} // namespace

extern "C" {

AURIVOX_EXPORT void AC3_DLL_InitialAC3(void)
{
    aurivox::ResetDecoder(gDecoder);
}

AURIVOX_EXPORT int32_t AC3_DLL_Decode_Data(const unsigned char* data, int32_t length, int32_t offset)
{
    return aurivox::DecodeData(gDecoder, data, length, offset);
}

AURIVOX_EXPORT const unsigned char* AC3_DLL_Get_Data(void)
{
    return gDecoder.out;
}

} // extern "C"
