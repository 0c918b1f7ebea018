// The copies of pictures and sound that an output run's writers hold while their writes wait or
// run, bounded in bytes: Take waits while the copies in use, with the spare ones and the new one,
// would pass the bound. A copy alone may pass it, so a picture larger than the bound still goes
// through, one at a time.
//
// Blocks that the writers are done with stay as spares for the next copies of their own size (a new
// block for every picture would cost the kernel a fresh mapping each time), within the bound, until
// FreeSpares at the end of the run.
//
// Threads: Take from the engine's thread; Give from any thread (the writers' threads free copies).
#pragma once

#include "wintypes.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

class KeptBuffers
{
  public:
    void SetBound(std::size_t bytes);
    // A block of exactly bytes bytes, the caller's until it gives it back; waits for room.
    BYTE* Take(std::size_t bytes);
    void Give(BYTE* block, std::size_t bytes);
    void FreeSpares();

  private:
    struct Spare {
        std::unique_ptr<BYTE[]> block;
        std::size_t bytes;
    };

    std::mutex m_mutex;
    std::condition_variable m_room;
    std::size_t m_bound = 0;
    std::size_t m_inUse = 0;
    std::size_t m_spareBytes = 0;
    std::vector<Spare> m_spares;
};
