#pragma once

// The filter bar's divider: 16 high, 4 clear on either side, in the middle of its line; hidden, it
// takes no room. It belongs to the bar's layout; this only keeps hold of it to show or hide it.

class QLayout;
class QWidget;

class FindingsDivider final {
public:
    FindingsDivider(QLayout& bar, QWidget* parent);
    void setVisible(bool visible);

private:
    static constexpr int clearance = 4;

    QWidget* m_divider;
};
