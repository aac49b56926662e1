#pragma once

// Heights measured at a few widths, the newest first. A column asks each of its parts for its
// height at its own width and again at the width its size hint names, whenever anything in it
// changes; Qt's own layouts remember one width, so the two asks undo each other.

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

class RecentHeights {
public:
    // The height at `width`, measured by `measure` when it is not remembered.
    template <class Measure>
    int at(int width, Measure&& measure)
    {
        const auto seen = m_heights.begin() + static_cast<std::ptrdiff_t>(m_count);
        const auto found = std::find_if(m_heights.begin(), seen, [width](const auto& measured) { return measured.first == width; });
        const int height = found != seen ? found->second : std::forward<Measure>(measure)();
        // The one just asked moves to the front; a new one pushes the oldest out.
        const auto last = found != seen ? found : m_count < m_heights.size() ? seen : m_heights.end() - 1;
        std::move_backward(m_heights.begin(), last, last + 1);
        m_heights.front() = {width, height};
        m_count = std::min(m_count + (found == seen ? 1 : 0), m_heights.size());
        return height;
    }
    void clear() { m_count = 0; }

private:
    std::array<std::pair<int, int>, 4> m_heights{};
    std::size_t m_count = 0;
};
