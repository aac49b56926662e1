#pragma once

// The curve things move along on screen: a damped spring let go at 0, at rest, pulled to rest at 1.
// `response` is the time in seconds of one swing the spring would make without damping (how stiff it
// is), `dampingFraction` the share of the damping that just stops it overshooting: below 1 it swings
// past 1 and back, at 1 or above it creeps up to 1 without passing it. Time scales with the response:
// a spring twice as slow takes twice as long to settle.

struct Spring {
    // How near 1 counts as at rest: a thousandth of the way, a pixel over a thousand.
    static constexpr double restTolerance = 0.001;
    // No spring takes longer than this to come to rest, however loose.
    static constexpr double longestSettling = 2.0;

    double response = 0.25;
    double dampingFraction = 0.85;

    // Where the spring is `seconds` after it was let go.
    double position(double seconds) const;
    // The time after which it stays within `restTolerance` of 1.
    double settlingSeconds() const;
    int milliseconds() const;
    // The position at `progress` of the settling time, 0 to 1: exactly 0 at the start and exactly 1
    // from the end on, so an animation driven by it ends where it should.
    double at(double progress) const;
};

// The springs the app moves with: a quick one for small changes in place, and the ones overlays,
// bars and pages come and go with.
namespace Springs {
inline constexpr Spring quick{0.2, 0.85};
inline constexpr Spring overlayIn{0.25, 0.85};
inline constexpr Spring palette{0.18, 0.85};
inline constexpr Spring page{0.3, 0.85};
inline constexpr Spring glide{0.4, 0.85};
inline constexpr Spring fold{0.5, 0.85};
} // namespace Springs
