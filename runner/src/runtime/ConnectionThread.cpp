#include "runtime/ConnectionThread.h"

namespace runtime {

boost::asio::thread_pool& connection_thread() {
    // One thread: its scheduler then runs the continuations a handler posts without locking or waking.
    static boost::asio::thread_pool pool(1);
    return pool;
}

}  // namespace runtime
