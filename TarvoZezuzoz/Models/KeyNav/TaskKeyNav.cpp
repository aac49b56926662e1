#include <TarvoZezuzoz/Models/KeyNav/TaskKeyNav.h>

#include <algorithm>
#include <cstddef>

namespace TaskKeyNav {

namespace {

std::optional<std::string> firstOf(const Layout& layout)
{
    for (const auto& column : layout.columns)
        if (!column.empty())
            return column.front();
    return std::nullopt;
}

bool contains(const std::vector<std::string>& ids, const std::string& id)
{
    return std::ranges::find(ids, id) != ids.end();
}

} // namespace

std::optional<std::string> move(Direction direction, const std::optional<std::string>& current, const Layout& layout)
{
    if (layout.isEmpty())
        return std::nullopt;
    std::size_t column = 0;
    std::size_t row = 0;
    bool found = false;
    for (std::size_t c = 0; c < layout.columns.size() && !found; ++c)
        if (const auto at = current ? std::ranges::find(layout.columns[c], *current) : layout.columns[c].end(); at != layout.columns[c].end()) {
            column = c;
            row = static_cast<std::size_t>(at - layout.columns[c].begin());
            found = true;
        }
    if (!found)
        return firstOf(layout);
    const auto& ids = layout.columns[column];
    switch (direction) {
    case Direction::up: return ids[row == 0 ? 0 : row - 1];
    case Direction::down: return ids[std::min(row + 1, ids.size() - 1)];
    case Direction::left:
        for (std::size_t c = column; c-- > 0;)
            if (!layout.columns[c].empty())
                return layout.columns[c][std::min(row, layout.columns[c].size() - 1)];
        return current;
    case Direction::right:
        for (std::size_t c = column + 1; c < layout.columns.size(); ++c)
            if (!layout.columns[c].empty())
                return layout.columns[c][std::min(row, layout.columns[c].size() - 1)];
        return current;
    }
    return current;
}

std::optional<std::string> neighbour(const std::string& id, const std::vector<std::string>& list, bool forward)
{
    const auto at = std::ranges::find(list, id);
    if (at == list.end())
        return std::nullopt;
    if (forward)
        return at + 1 == list.end() ? std::nullopt : std::optional(*(at + 1));
    return at == list.begin() ? std::nullopt : std::optional(*(at - 1));
}

std::optional<std::string> survivor(const std::optional<std::string>& current, const std::vector<std::string>& before,
                                    const std::vector<std::string>& after)
{
    const auto firstAfter = [&after] { return after.empty() ? std::nullopt : std::optional(after.front()); };
    if (!current)
        return firstAfter();
    if (contains(after, *current))
        return current;
    const auto at = std::ranges::find(before, *current);
    if (at == before.end())
        return firstAfter();
    for (auto below = at + 1; below != before.end(); ++below)
        if (contains(after, *below))
            return *below;
    for (auto above = at; above != before.begin();)
        if (contains(after, *--above))
            return *above;
    return std::nullopt;
}

} // namespace TaskKeyNav
