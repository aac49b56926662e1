#include "runtime/Blocking.h"

namespace runtime {

boost::asio::thread_pool& blocking_pool() {
    // Never destroyed: see `side_pools_stop`.
    static auto* pool = new boost::asio::thread_pool(blocking_threads);
    return *pool;
}

}  // namespace runtime
