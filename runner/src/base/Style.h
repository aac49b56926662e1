#pragma once
// Colours of the runner's reports and log lines, switched off once per process by NO_COLOR or a non-terminal.
#include <fmt/format.h>
#include <string>
#include <string_view>

namespace style {

struct Style {
    bool bold = false;
    bool dim = false;
    std::string_view colour;  // the foreground's SGR parameter, e.g. "32"; empty for none
};

inline constexpr Style Ok{true, false, "32"};
inline constexpr Style Warn{true, false, "33"};
inline constexpr Style Accent{false, false, "36"};
inline constexpr Style Dim{false, true, ""};
inline constexpr Style Bold{true, false, ""};
inline constexpr Style BoldRed{true, false, "31"};

// Whether colour is written: standard output is a terminal and NO_COLOR is unset or empty. Decided on first use.
bool enabled();
// The decision itself, for a given NO_COLOR value (null when unset) and terminal answer.
bool decide(const char* no_color, bool stdout_is_terminal);

std::string start_sequence(const Style& style);
std::string paint(const Style& style, std::string_view text, bool enabled);

template <class T>
std::string paint(const Style& style, const T& value, bool on) {
    return paint(style, std::string_view(fmt::format("{}", value)), on);
}

template <class T> std::string ok(const T& value) { return paint(Ok, value, enabled()); }
template <class T> std::string warn(const T& value) { return paint(Warn, value, enabled()); }
template <class T> std::string accent(const T& value) { return paint(Accent, value, enabled()); }
template <class T> std::string dim(const T& value) { return paint(Dim, value, enabled()); }
template <class T> std::string bold(const T& value) { return paint(Bold, value, enabled()); }

}  // namespace style
