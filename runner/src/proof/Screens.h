#pragma once
// The screens setting: the routes of the app to photograph, the changed paths that make each worth it,
// and the widths to photograph them at. One line per route ("/settings src/settings/** *.css"), and a
// line "widths: 1440, 768px 390"; other lines are notes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace proof {

struct ScreenRoute {
    std::string route;  // starts with "/" or "#"
    std::vector<std::string> patterns;
    bool operator==(const ScreenRoute&) const = default;
};

struct ScreensSetting {
    std::vector<ScreenRoute> routes;
    std::vector<std::uint32_t> widths;
    bool operator==(const ScreensSetting&) const = default;
};

// A desktop window and a phone, when the setting names no widths.
inline constexpr std::uint32_t kDefaultWidths[] = {1280, 390};

ScreensSetting parse_screens(std::string_view text);

// The routes worth photographing for these changed paths, in the setting's order: those without
// patterns, and those with a pattern that matches one of the paths.
std::vector<ScreenRoute> screens_for(const std::vector<ScreenRoute>& routes, const std::vector<std::string>& changed);

}  // namespace proof
