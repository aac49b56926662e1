#pragma once

// A box layout that remembers its heights for a few widths until something in it changes. A card
// of many rows is measured by every layout above it each time one row changes: with each row
// remembering only one width, every measure laid each row's text and proofs out again.

#include <TarvoZezuzoz/Components/Layout/RecentHeights.h>

#include <QBoxLayout>

template <class Box>
class KeptHeightsLayout final : public Box {
public:
    using Box::Box;

    int heightForWidth(int width) const override
    {
        return m_heights.at(width, [&] { return Box::heightForWidth(width); });
    }
    // The box keeps the least height of the last width it measured: that width is measured first.
    int minimumHeightForWidth(int width) const override
    {
        return m_leastHeights.at(width, [&] {
            (void)Box::heightForWidth(width);
            return Box::minimumHeightForWidth(width);
        });
    }
    void invalidate() override
    {
        m_heights.clear();
        m_leastHeights.clear();
        Box::invalidate();
    }

private:
    mutable RecentHeights m_heights;
    mutable RecentHeights m_leastHeights;
};
