#pragma once
// The pool where file-system work that may block runs, so the threads that serve the factory connection
// and the handlers' tasks never wait on the disk.
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <optional>
#include <type_traits>
#include <utility>

namespace runtime {

boost::asio::thread_pool& blocking_pool();

// Runs `job` on the blocking pool and resumes the caller with its result; an exception thrown by the
// job (the job failed as a job) reaches the caller.
template <class Job, class R = std::invoke_result_t<Job>>
boost::asio::awaitable<R> blocking(Job job) {
    // Carried in an optional: the completion needs a default value, which results and errors lack.
    auto result = co_await boost::asio::co_spawn(
        blocking_pool(),
        [job = std::move(job)]() mutable -> boost::asio::awaitable<std::optional<R>> { co_return job(); },
        boost::asio::use_awaitable);
    co_return std::move(*result);
}

}  // namespace runtime
