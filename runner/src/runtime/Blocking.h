#pragma once
// The pool where file-system work that may block runs, so the threads that serve the factory connection
// and the handlers' tasks never wait on the disk.
#include <boost/asio/awaitable.hpp>
#include <boost/asio/bind_cancellation_slot.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <optional>
#include <type_traits>
#include <utility>

namespace runtime {

inline constexpr int blocking_threads = 8;

boost::asio::thread_pool& blocking_pool();

// Runs `job` on the blocking pool and resumes the caller with its result; an exception thrown by the
// job (the job failed as a job) reaches the caller.
template <class Job, class R = std::invoke_result_t<Job>>
boost::asio::awaitable<R> blocking(Job job) {
    // The caller's executor counts as busy while the job runs, so a context that serves only this caller
    // does not run out of work and stop.
    auto busy = boost::asio::make_work_guard(co_await boost::asio::this_coro::executor);
    // Carried in an optional: the completion needs a default value, which results and errors lack.
    auto entry = [job = std::move(job)]() mutable -> boost::asio::awaitable<std::optional<R>> { co_return job(); };
    // The caller's cancellation is not handed on: the job cannot be stopped part way, and a cancellation
    // that reached the pool's side as the job ends would escape it there. A cancelled caller waits for the
    // job and ends at its next wait.
    auto uncancellable = boost::asio::bind_cancellation_slot(boost::asio::cancellation_slot(), boost::asio::use_awaitable);
    auto result = co_await boost::asio::co_spawn(blocking_pool(), std::move(entry), std::move(uncancellable));
    co_return std::move(*result);
}

}  // namespace runtime
