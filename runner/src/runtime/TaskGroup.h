#pragma once
// runtime::TaskGroup: the long-lived coroutines of one owner, started from any thread and stopped together.
// Each child runs on a strand of its own with a cancellation signal of its own, so the stop can reach it
// wherever it waits. A stop first cancels gently: every child's current wait ends with `operation_aborted`
// and the child unwinds through its own code. It then waits, up to the grace, for the children to end;
// those still running after it are stuck in work that no cancellation reaches (a job on the blocking pool,
// a wait that ignores the signal), and the stop cancels hard: it stops waiting for them, names them, and
// tells its owner that the process must end without them.
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace runtime {

// What a stop left behind: the names of the children still running when it gave up on them.
struct Stopped {
    std::vector<std::string> abandoned;
    bool clean() const { return abandoned.empty(); }
};

class TaskGroup {
public:
    explicit TaskGroup(boost::asio::any_io_executor executor);
    // Children still running at the end are cancelled; nothing waits for them.
    ~TaskGroup();
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    // Starts `task` as a child, from any thread; `name` tells it apart in the log. Once a stop has begun a
    // new child is refused (false) and never runs: nothing may start behind the stop's back.
    bool spawn(std::string name, boost::asio::awaitable<void> task);
    // Children that have not ended yet.
    std::size_t running() const;
    bool stopping() const;
    // Begins the stop: refuses new children and cancels every running one; does not wait.
    void cancel();
    // Cancels every child, waits up to `grace` for them to end, and gives up on the rest.
    boost::asio::awaitable<Stopped> stop(std::chrono::milliseconds grace);

    struct State;

private:
    boost::asio::any_io_executor m_executor;
    std::shared_ptr<State> m_state;
};

}  // namespace runtime
