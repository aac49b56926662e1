#pragma once
// tmux::AttachGate: keeps a control client's attaching apart from everything that makes the server tell
// control clients about sessions or clients. tmux 3.3 marks a control client as one when its first
// identify message arrives but sets up its state only with the last; news sent to every control client in
// between (a session made or killed, another client gone) reaches the half-made client and the whole server
// crashes, every session with it. Commands and a control client's end go through the gate side by side and
// may nest; an attach goes alone, once nothing else is inside, until the client is attached.
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace tmux {

class AttachGate {
public:
    AttachGate() = default;
    AttachGate(const AttachGate&) = delete;
    AttachGate& operator=(const AttachGate&) = delete;

    // Inside the gate with others for as long as it lives; waits while an attach is under way. A holder may
    // take another: no attach starts while one is held.
    class Shared {
    public:
        explicit Shared(AttachGate& gate);
        ~Shared();
        Shared(const Shared&) = delete;
        Shared& operator=(const Shared&) = delete;

    private:
        AttachGate& m_gate;
    };

    // Alone inside the gate for as long as it lives; waits until nothing else is inside. Never taken while
    // holding a Shared of the same gate.
    class Alone {
    public:
        explicit Alone(AttachGate& gate);
        ~Alone();
        Alone(const Alone&) = delete;
        Alone& operator=(const Alone&) = delete;

    private:
        AttachGate& m_gate;
    };

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_shared = 0;
    bool m_alone = false;
};

}  // namespace tmux
