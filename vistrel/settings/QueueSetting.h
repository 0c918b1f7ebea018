// How many bytes of pictures and sound may wait for the writers of an output run, kept in Vistrel's
// application profile (section "Workspace", value "QueueMB", in megabytes): 0, or no value, is the
// default. Any thread may call.
#pragma once

#include "ProfileStore.h"

#include <cstddef>

// Some seconds of DVD pictures, a few of 4K ones.
inline constexpr int kDefaultQueueMB = 64;

int LoadQueueChoice(const CProfileStore& vistrelProfile);
// The bytes a choice stands for.
std::size_t QueueBytesOfChoice(int megabytes);
