// Worker threads for the output writers. A pool with one thread runs its tasks in the order they
// were posted; with more threads the order is free; with none every task runs inside Post, on the
// caller's thread.
//
// Every task carries an order key: the place its work has in the serial engine's order. Pools that
// share an ErrorGate keep the error with the lowest key and skip the tasks ordered after it, so a
// failed run stops where the serial engine would have stopped. The gate stays shut until the run
// ends, whoever has taken the error.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

class ErrorGate
{
  public:
    static constexpr std::uint64_t kNoKey = std::numeric_limits<std::uint64_t>::max();

    void Record(std::uint64_t key, int error);
    bool Passes(std::uint64_t key) const;
    bool Failed() const { return m_failed.load(std::memory_order_acquire); }
    // The error, once (0 afterwards), and its key; the gate stays shut.
    int Take(std::uint64_t* key);
    // Opens the gate for the next run.
    void Reset();

  private:
    mutable std::mutex m_mutex;
    std::uint64_t m_key = kNoKey;
    int m_error = 0;
    bool m_taken = false;
    std::atomic<bool> m_failed{false};
};

class WorkerPool
{
  public:
    using Task = std::function<int()>;

    explicit WorkerPool(ErrorGate& gate) : m_gate(gate) {}
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // capacity: how many tasks may wait; Post waits while that many do.
    void Start(int threads, std::size_t capacity);
    void Post(std::uint64_t key, Task task);
    // Returns when every posted task has ended.
    void Drain();
    // Drops the tasks that wait; those running go on.
    void Discard();
    // Drains and ends the threads; later tasks run inside Post.
    void Stop();
    bool Threaded() const { return !m_threads.empty(); }

  private:
    struct Queued {
        std::uint64_t key;
        Task task;
    };

    void Run(std::uint64_t key, const Task& task);
    void Work();

    ErrorGate& m_gate;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_room;
    std::condition_variable m_idle;
    std::deque<Queued> m_queue;
    std::size_t m_capacity = 0;
    int m_busy = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
