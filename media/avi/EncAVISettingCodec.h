// The parts of the AVI settings that depend on what the codecs offer.
//
// Stored values may name a compressor that is not installed, or hold an audio format that is cut
// short or that no installed codec produces (registry values and project side files are outside
// input). These checks let the writer fall back to its defaults instead of passing them on.
// The state block is never judged here: a compressor that does not recognise a block keeps its own
// defaults, and the block is saved back unchanged.
#pragma once

#include "EncAVISetting.h"

// The stored audio format when it is whole (18 + cbSize bytes within its block) and an installed
// codec produces it; null otherwise.
const WAVEFORMATEX* UsableAudioFormat(const CEncAVISetting& setting);

// An unknown handler becomes "DIB "; an unusable audio format is forgotten.
void FallBackToInstalledCodecs(CEncAVISetting& setting);
