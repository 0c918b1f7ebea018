// Bit stream information (A/52 5.4.2).
#pragma once

#include "Decoder.h"

namespace aurivox
{

// Reads the BSI from the bit reader into d.bsi; fields whose condition fails keep their values.
void ReadBsi(Decoder& d);

} // namespace aurivox
