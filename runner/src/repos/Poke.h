#pragma once
// The repository reporter's wake-up: task starts and clones ask for a fresh report at once instead of at the
// reporter's next round. A signal given while no reporter listens is kept for it.
#include "runtime/Wake.h"

#include <memory>
#include <mutex>
#include <utility>

namespace repos {

class Poke {
public:
    // From any thread; never blocks.
    void signal();
    // The reporter's wake: raised at once when a signal is pending, and by every later signal.
    void listen(std::weak_ptr<runtime::Wake> wake);
    // Takes a pending signal no reporter has heard yet.
    bool take_pending();

private:
    std::mutex m_mutex;
    std::weak_ptr<runtime::Wake> m_wake;
    bool m_pending = false;
};

}  // namespace repos
