#pragma once

// What the command palette can offer and remember. Only tasks and docs are remembered as recent
// items; the other kinds are offered fresh each time.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PaletteItem {
    enum class Kind { task, doc, goal, page, action, factory };

    Kind kind = Kind::task;
    std::string id;

    static PaletteItem task(std::string id) { return {Kind::task, std::move(id)}; }
    static PaletteItem doc(std::string id) { return {Kind::doc, std::move(id)}; }

    friend bool operator==(const PaletteItem&, const PaletteItem&) = default;
};

namespace PaletteRecent {

inline constexpr std::size_t limit = 10;

inline bool isRemembered(const PaletteItem& item)
{
    return item.kind == PaletteItem::Kind::task || item.kind == PaletteItem::Kind::doc;
}

// The item first, then the older items other than it, at most `limit`; other kinds change nothing.
inline std::vector<PaletteItem> adding(const PaletteItem& item, const std::vector<PaletteItem>& recent)
{
    if (!isRemembered(item))
        return recent;
    std::vector<PaletteItem> result{item};
    for (const PaletteItem& older : recent)
        if (older != item && result.size() < limit)
            result.push_back(older);
    return result;
}

// The stored text of an item: "task:" or "doc:" and the id; none for the kinds not remembered.
inline std::optional<std::string> stored(const PaletteItem& item)
{
    if (!isRemembered(item))
        return std::nullopt;
    std::string text = item.kind == PaletteItem::Kind::task ? "task:" : "doc:";
    text += item.id;
    return text;
}

// The item a stored text names; none for any other form.
inline std::optional<PaletteItem> fromStored(std::string_view text)
{
    constexpr std::string_view taskPrefix = "task:";
    constexpr std::string_view docPrefix = "doc:";
    if (text.starts_with(taskPrefix))
        return PaletteItem::task(std::string(text.substr(taskPrefix.size())));
    if (text.starts_with(docPrefix))
        return PaletteItem::doc(std::string(text.substr(docPrefix.size())));
    return std::nullopt;
}

} // namespace PaletteRecent
