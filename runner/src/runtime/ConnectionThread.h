#pragma once
// The thread the factory connection runs on, alone. The connection wakes for every frame it writes and
// every pace of terminal output; on the runtime's shared pool each of those hand-offs (a timer, a write's
// completion, the outbound channel's doorbell) woke the pool's other thread, to find the strand busy or
// nothing to do. On a thread of its own, its continuations run on the thread that raised them, and only what
// other threads hand it (output queued, a handler's answer) wakes it.
#include <boost/asio/thread_pool.hpp>

namespace runtime {

boost::asio::thread_pool& connection_thread();

}  // namespace runtime
