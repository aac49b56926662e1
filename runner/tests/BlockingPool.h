#pragma once
// A job's last step on the blocking pool, after its caller has resumed, still holds the caller's
// executor: a test that ends the io_context its handlers ran on waits for the pool first, or that last
// step touches a context already gone.
#include "runtime/Blocking.h"

#include <boost/asio/post.hpp>
#include <latch>
#include <memory>

namespace runner_test {

// Returns once every job the pool was running or held when called has ended: each of its threads has
// then taken one of these and met the others.
inline void drain_blocking_pool() {
    auto all_here = std::make_shared<std::latch>(runtime::blocking_threads + 1);
    for (int thread = 0; thread < runtime::blocking_threads; ++thread)
        boost::asio::post(runtime::blocking_pool(), [all_here] { all_here->arrive_and_wait(); });
    all_here->arrive_and_wait();
}

}  // namespace runner_test
