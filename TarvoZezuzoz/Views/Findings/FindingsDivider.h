#pragma once

// The filter bar's divider: 16 high, 4 clear on either side; hidden, it takes no room. The line and
// its clearances belong to the bar's layout; this only keeps hold of them to show or hide them.

class Hairline;
class QBoxLayout;
class QSpacerItem;
class QWidget;

class FindingsDivider final {
public:
    FindingsDivider(QBoxLayout& bar, QWidget* parent);
    void setVisible(bool visible);

private:
    static constexpr int clearance = 4;

    QSpacerItem* addClearance();

    QBoxLayout* m_bar;
    Hairline* m_line;
    QSpacerItem* m_before = nullptr;
    QSpacerItem* m_after = nullptr;
};
