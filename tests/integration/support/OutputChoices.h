// Test support: output choices shared by the engine suites.
#pragma once

#include "EngineHarness.h"

// The AVI writer with Motion JPEG at quality 80.
void UseMjpg(EngineHarness& h);
// WMV output through a PRX profile (written into the temporary folder) with WMV video at 320x240
// and WMA audio; vbr video needs two passes.
void UseWmvPrx(EngineHarness& h, bool twoPass);
