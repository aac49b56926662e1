#pragma once
// The clean-up the daemon does once it has started (conversation records that went stale), owned like
// its other services. Each job is blocking file work on the blocking pool that looks at its stop token
// between steps; the stop asks every job to end and waits for them, at most its grace, then goes on
// without a job that is stuck.
#include "runtime/TaskGroup.h"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <functional>
#include <stop_token>
#include <string>

namespace runner {

// One clean-up job: blocking work that ends early once `stop` is requested.
using Chore = std::function<void(std::stop_token stop)>;

class Cleanup {
public:
    explicit Cleanup(boost::asio::any_io_executor executor);
    Cleanup(const Cleanup&) = delete;
    Cleanup& operator=(const Cleanup&) = delete;

    // Starts the job on the blocking pool, from any thread; false once the stop has begun.
    bool start(std::string name, Chore chore);
    // Asks every job to end and begins the stop; does not wait.
    void cancel();
    // Asks every job to end and waits for them, at most `grace`.
    boost::asio::awaitable<runtime::Stopped> stop(std::chrono::milliseconds grace);
    // Jobs that have not ended yet.
    std::size_t running() const { return m_tasks.running(); }

private:
    std::stop_source m_stop;
    runtime::TaskGroup m_tasks;
};

}  // namespace runner
