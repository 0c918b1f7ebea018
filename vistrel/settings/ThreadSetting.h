// How many threads write the files of an output run, kept in Vistrel's application profile (section
// "Workspace", value "Threads"): 0, or no value, is one per core. Any thread may call.
#pragma once

#include "ProfileStore.h"

int LoadThreadChoice(const CProfileStore& vistrelProfile);
BOOL StoreThreadChoice(const CProfileStore& vistrelProfile, int threads);
// The threads a choice stands for.
int ThreadsOfChoice(int choice);
