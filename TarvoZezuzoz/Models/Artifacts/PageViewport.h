#pragma once

// The widths the page viewer shows a page at (desktop, tablet, phone, or the window's width), the
// frame a page gets in the space there is, and the remembered choice.

#include <array>
#include <optional>
#include <string>
#include <string_view>

enum class PageViewport { desktop, tablet, mobile, fit };

inline constexpr std::array allPageViewports{PageViewport::desktop, PageViewport::tablet, PageViewport::mobile, PageViewport::fit};

namespace PageViewports {

struct Layout {
    double width = 0;
    double height = 0;
    double scale = 1;

    friend bool operator==(const Layout&, const Layout&) = default;
};

// The margins around the page and the toolbar with its gap above it.
inline constexpr double sideMargins = 64;
inline constexpr double verticalRoom = 108;

std::string_view rawValue(PageViewport viewport);
// Exactly a raw value, as the scripted demo names one.
std::optional<PageViewport> exactly(std::string_view raw);
// A stored choice in any letter case; anything else reads as desktop.
PageViewport fromStored(std::string_view stored);
// The page width, none for fit.
std::optional<int> pageWidth(PageViewport viewport);
// "Desktop 1280", or "Fit".
std::string segmentLabel(PageViewport viewport);
double cornerRadius(PageViewport viewport);

// The page at its real width, only ever scaled down, as tall as the room once scaled.
Layout layout(PageViewport viewport, double areaWidth, double areaHeight);
// "scaled to 63%" below 0.995, else "834 pt".
std::string scaleText(const Layout& layout);

} // namespace PageViewports
