#include <TarvoZezuzoz/Models/Banners/SinceLastViewed.h>

#include <algorithm>

namespace SinceLastViewed {

std::string title(std::size_t changes)
{
    return std::to_string(changes) + " change" + (changes == 1 ? "" : "s") + " since you last looked";
}

std::size_t listedRows(std::size_t changes, bool compact)
{
    return std::min(changes, compact ? compactRows : fullRows);
}

std::optional<std::string> moreLine(std::size_t changes, bool compact)
{
    if (!compact || changes <= 1)
        return std::nullopt;
    return "+" + std::to_string(changes - 1) + " more";
}

} // namespace SinceLastViewed
