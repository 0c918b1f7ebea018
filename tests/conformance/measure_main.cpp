// Prints the figures the conformance suite judges by, for any decoded file against its source:
// how its thresholds are calibrated against FFmpeg's own encoders.
//   conformance-measure OUTPUT SOURCE...
#include "Compare.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: conformance-measure OUTPUT SOURCE...\n");
        return 2;
    }
    try {
        const Decoded out = DecodeFile(argv[1]);
        const Decoded source = DecodeJoined(std::vector<std::string>(argv + 2, argv + argc), out.sound.rate);
        if (!out.pictures.empty() && !source.pictures.empty()) {
            std::vector<Picture> reference = source.pictures;
            if (out.pictures.front().width != reference.front().width ||
                out.pictures.front().height != reference.front().height)
                reference = Scaled(reference, out.pictures.front().width, out.pictures.front().height);
            std::vector<std::size_t> expected(reference.size());
            for (std::size_t i = 0; i < expected.size(); ++i)
                expected[i] = i;
            const PictureFigures f = ComparePictures(out.pictures, reference, expected);
            std::printf("pictures %zu/%zu worst PSNR %.2f dB (picture %d)\n", f.count, reference.size(),
                        f.worstPsnr, f.worstIndex);
        }
        if (out.sound.rate > 0 && source.sound.rate > 0) {
            const SoundFigures f = CompareSound(out.sound, source.sound, 15, 40, 1);
            std::printf("sound lag %.1f ms, %zu blocks, worst SNR %.2f dB, median %.2f dB, %zu below 15 dB\n",
                        f.lagMs, f.blocks, f.worstSnr, f.medianSnr, f.below);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "conformance-measure: %s\n", e.what());
        return 1;
    }
    return 0;
}
