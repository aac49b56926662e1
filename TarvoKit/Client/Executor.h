#pragma once

// Where completions run: the owner's thread or event loop. The app posts onto Qt's event loop;
// tests use a QueuedExecutor that they drain.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

class Executor {
public:
    virtual ~Executor() = default;
    // Queues `work` to run later on the owner's thread, never inside this call. Safe to call from
    // any thread.
    virtual void post(std::function<void()> work) = 0;
};

// Work waits in a queue until the owner drains it.
class QueuedExecutor final : public Executor {
public:
    void post(std::function<void()> work) override;
    // Runs the queued work, and the work that it queues in turn, until the queue is empty;
    // returns how many pieces ran.
    std::size_t drain();
    bool empty() const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
};
