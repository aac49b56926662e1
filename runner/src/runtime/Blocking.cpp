#include "runtime/Blocking.h"

namespace runtime {

boost::asio::thread_pool& blocking_pool() {
    static boost::asio::thread_pool pool(8);
    return pool;
}

}  // namespace runtime
