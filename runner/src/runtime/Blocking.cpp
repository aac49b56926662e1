#include "runtime/Blocking.h"

namespace runtime {

boost::asio::thread_pool& blocking_pool() {
    static boost::asio::thread_pool pool(blocking_threads);
    return pool;
}

}  // namespace runtime
