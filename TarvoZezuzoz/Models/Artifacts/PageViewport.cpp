#include "PageViewport.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace PageViewports {

std::string_view rawValue(PageViewport viewport)
{
    switch (viewport) {
    case PageViewport::desktop: return "desktop";
    case PageViewport::tablet: return "tablet";
    case PageViewport::mobile: return "mobile";
    case PageViewport::fit: return "fit";
    }
    return "desktop";
}

std::optional<PageViewport> exactly(std::string_view raw)
{
    for (const PageViewport viewport : allPageViewports)
        if (rawValue(viewport) == raw)
            return viewport;
    return std::nullopt;
}

PageViewport fromStored(std::string_view stored)
{
    std::string lowered(stored);
    std::ranges::transform(lowered, lowered.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return exactly(lowered).value_or(PageViewport::desktop);
}

std::optional<int> pageWidth(PageViewport viewport)
{
    switch (viewport) {
    case PageViewport::desktop: return 1280;
    case PageViewport::tablet: return 834;
    case PageViewport::mobile: return 390;
    case PageViewport::fit: return std::nullopt;
    }
    return std::nullopt;
}

std::string segmentLabel(PageViewport viewport)
{
    static constexpr std::array<std::string_view, 4> titles{"Desktop", "Tablet", "Mobile", "Fit"};
    std::string label(titles[static_cast<std::size_t>(viewport)]);
    if (const auto width = pageWidth(viewport))
        label += " " + std::to_string(*width);
    return label;
}

double cornerRadius(PageViewport viewport)
{
    return viewport == PageViewport::mobile ? 18 : 8;
}

Layout layout(PageViewport viewport, double areaWidth, double areaHeight)
{
    const double availableWidth = areaWidth - sideMargins;
    const double availableHeight = areaHeight - verticalRoom;
    if (!(availableWidth > 0) || !(availableHeight > 0))
        return {0, 0, 1};
    const double target = pageWidth(viewport) ? double(*pageWidth(viewport)) : availableWidth;
    const double width = std::max(target, 1.0);
    const double scale = std::min(availableWidth / width, 1.0);
    return {width, availableHeight / scale, scale};
}

std::string scaleText(const Layout& layout)
{
    if (layout.scale < 0.995)
        return "scaled to " + std::to_string(static_cast<long long>(std::round(layout.scale * 100))) + "%";
    return std::to_string(static_cast<long long>(std::round(layout.width))) + " pt";
}

} // namespace PageViewports
