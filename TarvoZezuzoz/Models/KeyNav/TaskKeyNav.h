#pragma once

// The task ids of the list or board on screen, as the keyboard navigation walks them, and the
// cursor's moves through them: pure functions of the ids, which never wrap at an edge.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace TaskKeyNav {

struct Layout {
    // One column for a list; a board's columns in order.
    std::vector<std::vector<std::string>> columns;
    bool isBoard = false;

    // The ids move in: a braced list would copy them, thousands on a goal page.
    static Layout list(std::vector<std::string> ids)
    {
        Layout layout;
        layout.columns.push_back(std::move(ids));
        return layout;
    }
    static Layout board(std::vector<std::vector<std::string>> columns) { return {std::move(columns), true}; }
    static Layout empty() { return list({}); }

    // Every id, column after column.
    std::vector<std::string> flat() const
    {
        std::vector<std::string> ids;
        for (const auto& column : columns)
            ids.insert(ids.end(), column.begin(), column.end());
        return ids;
    }
    bool contains(const std::string& id) const
    {
        for (const auto& column : columns)
            if (std::ranges::find(column, id) != column.end())
                return true;
        return false;
    }
    bool isEmpty() const
    {
        for (const auto& column : columns)
            if (!column.empty())
                return false;
        return true;
    }

    friend bool operator==(const Layout&, const Layout&) = default;
};

enum class Direction { up, down, left, right };

// Where the cursor goes: a step in its column, or to the same row of the next column that has
// tasks (its last row when shorter); onto the first task when it is on none of the layout's. None
// only for a layout without tasks. A list has one column, so left and right keep the cursor.
std::optional<std::string> move(Direction direction, const std::optional<std::string>& current, const Layout& layout);

// The entry after (or before) the id in the list; none at either end or for an id not in it.
std::optional<std::string> neighbour(const std::string& id, const std::vector<std::string>& list, bool forward);

// The cursor after the rows changed: it stays on its task while that is shown; when its task went,
// the next surviving row below it, else the nearest above, else none. A cursor on no row before
// goes to the first row after.
std::optional<std::string> survivor(const std::optional<std::string>& current, const std::vector<std::string>& before,
                                    const std::vector<std::string>& after);

} // namespace TaskKeyNav
