// Two doubles in one vector register (SSE2 on x86-64) for the synthesis loops.
#pragma once

#include <cstring>

namespace aurivox
{

using Pair = double __attribute__((vector_size(16)));

inline Pair Load(const double* p)
{
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void Store(double* p, Pair v)
{
    std::memcpy(p, &v, sizeof v);
}

} // namespace aurivox
