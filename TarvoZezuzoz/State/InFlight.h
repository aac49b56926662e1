#pragma once

// An action sent and not yet seen done by the factory; the app state holds at most one per task.

#include <TarvoZezuzoz/Platform/Clock.h>

#include <cstdint>

struct InFlight {
    enum class Kind { approvePlan, approveChanges, merge, holdMerge };

    Kind kind = Kind::merge;
    // When it was sent, for a person to read.
    Clock::Wall::time_point startedAt;
    // Its age is measured here, so a change of the wall clock neither ends nor prolongs it.
    Clock::Monotonic::time_point started;
    // Tells a mark from the one that replaced it, whatever the clocks say.
    std::uint64_t serial = 0;
};
