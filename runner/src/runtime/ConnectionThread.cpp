#include "runtime/ConnectionThread.h"

#include "runtime/Blocking.h"

namespace runtime {

boost::asio::thread_pool& connection_thread() {
    // One thread: its scheduler then runs the continuations a handler posts without locking or waking.
    // Never destroyed: see `side_pools_stop`.
    static auto* pool = new boost::asio::thread_pool(1);
    return *pool;
}

void side_pools_stop() {
    for (boost::asio::thread_pool* pool : {&connection_thread(), &blocking_pool()}) {
        pool->stop();
        pool->join();
    }
}

}  // namespace runtime
