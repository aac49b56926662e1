// Widths in a row that is too narrow come off the widest items first, and a row with room keeps
// every item at its own width.

#include <TarvoZezuzoz/Components/Layout/WidestFirstRow.h>

#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace widestfirstrowtest {
namespace {

// A widget that asks for a width and can go down to 30.
class Sized final : public QWidget {
public:
    Sized(int width, QWidget* parent) : QWidget(parent), m_width(width) { setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed); }
    QSize sizeHint() const override { return {m_width, 20}; }
    QSize minimumSizeHint() const override { return {30, 20}; }

private:
    int m_width;
};

TEST(WidestFirstRow, TheWidestGiveWayFirst)
{
    struct Case {
        const char* name;
        std::vector<int> naturals;
        std::vector<int> least;
        int room;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"room for all", {120, 100, 150}, {30, 30, 30}, 400, {120, 100, 150}},
        {"exactly enough", {120, 100, 150}, {30, 30, 30}, 370, {120, 100, 150}},
        {"the widest alone gives way", {120, 100, 150}, {30, 30, 30}, 350, {120, 100, 130}},
        {"the two widest meet", {120, 100, 150}, {30, 30, 30}, 306, {103, 100, 103}},
        {"all at one width", {120, 100, 150}, {30, 30, 30}, 240, {80, 80, 80}},
        {"none below its least", {120, 100, 150}, {30, 30, 30}, 60, {30, 30, 30}},
        {"a least above the common width", {120, 100, 150}, {90, 30, 30}, 210, {90, 60, 60}},
        {"nothing to place", {}, {}, 100, {}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const std::vector<int> widths = WidestFirstRow::widths(each.naturals, each.least, each.room);
        EXPECT_EQ(widths, each.expected);
    }
}

TEST(WidestFirstRow, PlacesItsWidgetsSideBySideAtTheirWidths)
{
    QWidget row;
    auto* layout = new WidestFirstRow(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    std::vector<QWidget*> items;
    for (const int width : {120, 100, 150}) {
        auto* item = new Sized(width, &row);
        layout->addWidget(item);
        items.push_back(item);
    }
    EXPECT_EQ(layout->minimumSize().width(), 3 * 30 + 2 * 6);
    row.resize(318, 26);
    row.show();
    layout->activate();
    EXPECT_EQ(items[0]->geometry(), QRect(0, 3, 103, 20));
    EXPECT_EQ(items[1]->geometry(), QRect(109, 3, 100, 20));
    EXPECT_EQ(items[2]->geometry(), QRect(215, 3, 103, 20));
}

} // namespace
} // namespace widestfirstrowtest
