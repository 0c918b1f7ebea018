#include "KeptBuffers.h"

#include <algorithm>

namespace
{

// Spares of many sizes (sound comes in blocks of any length) would only be searched through.
constexpr std::size_t kMostSpares = 16;

} // namespace

void KeptBuffers::SetBound(std::size_t bytes)
{
    std::lock_guard lock(m_mutex);
    m_bound = bytes;
}

BYTE* KeptBuffers::Take(std::size_t bytes)
{
    std::vector<Spare> dropped;
    {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [&] {
            return m_inUse == 0 || m_inUse + bytes <= m_bound ||
                   std::any_of(m_spares.begin(), m_spares.end(),
                               [&](const Spare& s) { return s.bytes == bytes; });
        });
        m_inUse += bytes;
        const auto same =
            std::find_if(m_spares.begin(), m_spares.end(), [&](const Spare& s) { return s.bytes == bytes; });
        if (same != m_spares.end()) {
            BYTE* block = same->block.release();
            m_spareBytes -= bytes;
            m_spares.erase(same);
            return block;
        }
        // Spares of other sizes make room for the new block.
        while (!m_spares.empty() && m_inUse + m_spareBytes > m_bound) {
            m_spareBytes -= m_spares.back().bytes;
            dropped.push_back(std::move(m_spares.back()));
            m_spares.pop_back();
        }
    }
    try {
        return new BYTE[bytes];
    } catch (...) {
        Give(nullptr, bytes);
        throw;
    }
}

void KeptBuffers::Give(BYTE* block, std::size_t bytes)
{
    std::unique_ptr<BYTE[]> owned(block);
    {
        std::lock_guard lock(m_mutex);
        m_inUse -= bytes;
        if (owned && m_spares.size() < kMostSpares && m_inUse + m_spareBytes + bytes <= m_bound) {
            m_spares.push_back({std::move(owned), bytes});
            m_spareBytes += bytes;
        }
    }
    m_room.notify_all();
}

void KeptBuffers::FreeSpares()
{
    std::vector<Spare> freed;
    std::lock_guard lock(m_mutex);
    freed.swap(m_spares);
    m_spareBytes = 0;
}
