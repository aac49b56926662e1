#pragma once
// What the repository module keeps for the life of the daemon, owned by its services: the roots scans
// search, the repository reporter's wake-up and the flag that forces its next report out.
#include "repos/Poke.h"
#include "repos/Roots.h"

#include <atomic>

namespace repos {

struct Registry {
    Roots roots;
    // Task starts and clones ask for a fresh report at once.
    Poke poke;
    // Set when the next report goes out even if nothing changed; the reporter clears it.
    std::atomic<bool> force{false};

    // A full report at once: for a new connection.
    void resend() {
        force.store(true);
        poke.signal();
    }
};

}  // namespace repos
