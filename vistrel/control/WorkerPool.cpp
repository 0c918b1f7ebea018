#include "WorkerPool.h"

#include "ErrorNumbers.h"

#include <new>

void ErrorGate::Record(std::uint64_t key, int error)
{
    std::lock_guard lock(m_mutex);
    if (key < m_key) {
        m_key = key;
        m_error = error;
        m_failed.store(true, std::memory_order_release);
    }
}

bool ErrorGate::Passes(std::uint64_t key) const
{
    if (!Failed())
        return true;
    std::lock_guard lock(m_mutex);
    return key < m_key;
}

int ErrorGate::Take(std::uint64_t* key)
{
    std::lock_guard lock(m_mutex);
    if (key)
        *key = m_key;
    if (m_taken)
        return 0;
    m_taken = m_error != 0;
    return m_error;
}

void ErrorGate::Reset()
{
    std::lock_guard lock(m_mutex);
    m_key = kNoKey;
    m_error = 0;
    m_taken = false;
    m_failed.store(false, std::memory_order_release);
}

WorkerPool::~WorkerPool()
{
    Stop();
}

void WorkerPool::Start(int threads, std::size_t capacity)
{
    Stop();
    m_capacity = capacity > 0 ? capacity : 1;
    m_stopping = false;
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { Work(); });
}

void WorkerPool::Post(std::uint64_t key, Task task)
{
    if (m_threads.empty()) {
        Run(key, task);
        return;
    }
    std::unique_lock lock(m_mutex);
    m_room.wait(lock, [this] { return m_queue.size() < m_capacity; });
    m_queue.push_back({key, std::move(task)});
    m_wake.notify_one();
}

void WorkerPool::Drain()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && m_busy == 0; });
}

void WorkerPool::Discard()
{
    std::deque<Queued> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_queue);
        if (m_busy == 0)
            m_idle.notify_all();
    }
    m_room.notify_all();
    // The dropped tasks free what they hold here, outside the lock.
}

void WorkerPool::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
    m_threads.clear();
}

void WorkerPool::Run(std::uint64_t key, const Task& task)
{
    if (!m_gate.Passes(key))
        return;
    int error;
    try {
        error = task();
    } catch (int value) {
        error = value;
    } catch (const std::bad_alloc&) {
        error = kErrNoMemory;
    } catch (...) {
        error = kErrUnknownException;
    }
    if (error != 0)
        m_gate.Record(key, error);
}

void WorkerPool::Work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_queue.empty())
            return; // stopping, with nothing left to do
        Queued next = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_busy;
        m_room.notify_one();
        lock.unlock();
        Run(next.key, next.task);
        next.task = nullptr; // frees the picture it held outside the lock
        lock.lock();
        --m_busy;
        if (m_queue.empty() && m_busy == 0)
            m_idle.notify_all();
    }
}
