#pragma once

// The rows a person selected in one file of the diff review. The anchor is where the selection
// began and stays put while the head moves; either may be the larger.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct LineSelection {
    // The closed interval of selected rows, smallest first.
    struct Rows {
        std::int64_t first = 0;
        std::int64_t last = 0;

        friend bool operator==(const Rows&, const Rows&) = default;
    };

    std::string path;
    std::int64_t anchor = 0;
    std::int64_t head = 0;

    // The selected rows as selected, not yet held to any file.
    Rows rows() const;
    // The selected rows held to a file of `rowCount` rows; none when none of them is in the file.
    std::optional<Rows> clamped(std::size_t rowCount) const;

    friend bool operator==(const LineSelection&, const LineSelection&) = default;
};
