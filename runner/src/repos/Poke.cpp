#include "repos/Poke.h"

namespace repos {


void Poke::signal() {
    std::shared_ptr<runtime::Wake> wake;
    {
        const std::lock_guard lock(m_mutex);
        wake = m_wake.lock();
        if (!wake) {
            m_pending = true;
            return;
        }
    }
    wake->raise();
}

void Poke::listen(std::weak_ptr<runtime::Wake> wake) {
    bool pending = false;
    {
        const std::lock_guard lock(m_mutex);
        m_wake = wake;
        pending = std::exchange(m_pending, false);
    }
    if (auto listener = wake.lock(); listener && pending) listener->raise();
}

bool Poke::take_pending() {
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_pending, false);
}

}  // namespace repos
