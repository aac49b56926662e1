#pragma once

// One pill of a screen's figures: its value, what it counts and the tone of its dot. Each screen
// names its own tones.

#include <string>

template <class Tone>
struct StatPillOf {
    std::string value;
    std::string label;
    Tone tone{};
    friend bool operator==(const StatPillOf&, const StatPillOf&) = default;
};
