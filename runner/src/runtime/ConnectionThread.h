#pragma once
// The thread the factory connection runs on, alone. The connection wakes for every frame it writes and
// every pace of terminal output; on the runtime's shared pool each of those hand-offs (a timer, a write's
// completion, the outbound channel's doorbell) woke the pool's other thread, to find the strand busy or
// nothing to do. On a thread of its own, its continuations run on the thread that raised them, and only what
// other threads hand it (output queued, a handler's answer) wakes it.
#include <boost/asio/thread_pool.hpp>

namespace runtime {

boost::asio::thread_pool& connection_thread();

// Stops the connection thread and the blocking pool and waits for their threads, leaving what is still
// queued on them undestroyed. Called once the runtime's pool is joined, before it goes: a handler queued on
// one pool holds objects bound to another (a channel of the runtime's pool, the outbox's doorbell), and
// destroyed after that pool's services it would reach freed memory. The process ends with them.
void side_pools_stop();

}  // namespace runtime
