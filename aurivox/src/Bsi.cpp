#include "Bsi.h"

#include "BitReader.h"

namespace aurivox
{

namespace
{

constexpr uint16_t kFullChannels[8] = {2, 1, 2, 3, 3, 4, 4, 5};

uint16_t Read(Decoder& d, int bits)
{
    return static_cast<uint16_t>(ReadBits(d, bits));
}

} // namespace

void ReadBsi(Decoder& d)
{
    Bsi& b = d.bsi;
    b.bsid = Read(d, 5);
    b.bsmod = Read(d, 3);
    b.acmod = Read(d, 3);
    if ((b.acmod & 1) && b.acmod != 1)
        b.cmixlev = Read(d, 2);
    if (b.acmod & 4)
        b.surmixlev = Read(d, 2);
    if (b.acmod == 2)
        b.dsurmod = Read(d, 2);
    b.lfeon = Read(d, 1);
    b.dialnorm = Read(d, 5);
    if ((b.compre = Read(d, 1)))
        b.compr = Read(d, 8);
    if ((b.langcode = Read(d, 1)))
        b.langcod = Read(d, 8);
    if ((b.audprodie = Read(d, 1))) {
        b.mixlevel = Read(d, 5);
        b.roomtyp = Read(d, 2);
    }
    if (b.acmod == 0) {
        b.dialnorm2 = Read(d, 5);
        if ((b.compr2e = Read(d, 1)))
            b.compr2 = Read(d, 8);
        if ((b.langcod2e = Read(d, 1)))
            b.langcod2 = Read(d, 8);
        if ((b.audprodi2e = Read(d, 1))) {
            b.mixlevel2 = Read(d, 5);
            b.roomtyp2 = Read(d, 2);
        }
    }
    b.copyrightb = Read(d, 1);
    b.origbs = Read(d, 1);
    if ((b.timecod1e = Read(d, 1)))
        b.timecod1 = Read(d, 14);
    if ((b.timecod2e = Read(d, 1)))
        b.timecod2 = Read(d, 14);
    if ((b.addbsie = Read(d, 1))) {
        b.addbsil = Read(d, 6);
        for (int i = 0; i <= b.addbsil; ++i)
            b.addbsi[i] = static_cast<uint8_t>(Read(d, 8));
    }
    b.nfchans = kFullChannels[b.acmod];
}

} // namespace aurivox
