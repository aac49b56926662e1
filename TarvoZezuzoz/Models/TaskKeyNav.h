#pragma once

// The task ids of the list or board on screen, as the keyboard navigation walks them.

#include <string>
#include <vector>

namespace TaskKeyNav {

struct Layout {
    // One column for a list; a board's columns in order.
    std::vector<std::vector<std::string>> columns;
    bool isBoard = false;

    static Layout list(std::vector<std::string> ids) { return {{std::move(ids)}, false}; }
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

    friend bool operator==(const Layout&, const Layout&) = default;
};

} // namespace TaskKeyNav
