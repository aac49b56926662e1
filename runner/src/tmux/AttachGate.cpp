#include "tmux/AttachGate.h"

namespace tmux {

AttachGate::Shared::Shared(AttachGate& gate) : m_gate(gate) {
    std::unique_lock lock(m_gate.m_mutex);
    // An attach starts only while nothing is shared, so a holder taking another never waits here.
    m_gate.m_changed.wait(lock, [this] { return !m_gate.m_alone; });
    ++m_gate.m_shared;
}

AttachGate::Shared::~Shared() {
    {
        std::lock_guard lock(m_gate.m_mutex);
        --m_gate.m_shared;
    }
    m_gate.m_changed.notify_all();
}

AttachGate::Alone::Alone(AttachGate& gate) : m_gate(gate) {
    std::unique_lock lock(m_gate.m_mutex);
    m_gate.m_changed.wait(lock, [this] { return !m_gate.m_alone && m_gate.m_shared == 0; });
    m_gate.m_alone = true;
}

AttachGate::Alone::~Alone() {
    {
        std::lock_guard lock(m_gate.m_mutex);
        m_gate.m_alone = false;
    }
    m_gate.m_changed.notify_all();
}

}  // namespace tmux
