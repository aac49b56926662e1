#pragma once

// How a live session shows: as a chat built from its events, or as its terminal. The choice is one
// preference shared by every place that shows a session.

#include <array>
#include <optional>
#include <string_view>

enum class SessionViewMode { native, terminal };

namespace SessionViewModes {

// The preference's key; its value is the mode's raw value.
inline constexpr std::string_view key = "sessionViewMode";
inline constexpr std::array all{SessionViewMode::native, SessionViewMode::terminal};

std::string_view rawValue(SessionViewMode mode);
// The stored mode; the terminal when nothing, or nothing known, is stored.
SessionViewMode fromStored(std::optional<std::string_view> stored);

} // namespace SessionViewModes
