// A column that places each row at its own height: rows stand in order at the heights they ask
// for, and a row that grows before the column has its new height squeezes no other row.

#include <TarvoZezuzoz/Components/Layout/OwnHeightsLayout.h>

#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace ownheightstest {
namespace {

// A row of a height set from outside, counting how often it is resized.
class Row final : public QWidget {
public:
    Row(int height, QWidget* parent) : QWidget(parent), m_height(height) {}

    void grow(int height)
    {
        m_height = height;
        updateGeometry();
    }
    int resizes = 0;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override { return m_height; }
    QSize sizeHint() const override { return {120, m_height}; }

protected:
    void resizeEvent(QResizeEvent*) override { ++resizes; }

private:
    int m_height;
};

struct Column {
    QWidget widget;
    OwnHeightsLayout* rows = new OwnHeightsLayout(&widget);
    std::vector<Row*> made;

    explicit Column(const std::vector<int>& heights)
    {
        for (const int height : heights) {
            made.push_back(new Row(height, &widget));
            rows->addWidget(made.back());
        }
    }
    void layOut(int width) { widget.setGeometry(0, 0, width, rows->heightForWidth(width)); }
};

TEST(OwnHeightsLayout, PlacesItsRowsInOrderAtTheirHeightsWithinItsMarginsAndSpacing)
{
    Column column({30, 40, 50});
    column.rows->setContentsMargins(5, 7, 5, 9);
    column.rows->setSpacing(4);
    auto* first = new Row(20, &column.widget);
    column.rows->insertWidget(0, first);
    auto* last = new Row(10, &column.widget);
    column.rows->insertWidget(99, last);
    column.made[1]->hide();
    column.made[2]->setMinimumHeight(70);
    column.widget.show();
    column.layOut(200);
    column.rows->activate();

    EXPECT_EQ(first->geometry(), QRect(5, 7, 190, 20));
    EXPECT_EQ(column.made[0]->geometry(), QRect(5, 31, 190, 30));
    // The hidden row takes no room; the one held to a least height gets it.
    EXPECT_EQ(column.made[2]->geometry(), QRect(5, 65, 190, 70));
    EXPECT_EQ(last->geometry(), QRect(5, 139, 190, 10));
    EXPECT_EQ(column.rows->heightForWidth(200), 149 + 9);
    EXPECT_EQ(column.rows->sizeHint(), QSize(130, 158));
}

TEST(OwnHeightsLayout, ARowThatGrowsBeforeItsColumnIsGivenRoomSqueezesNoOtherRow)
{
    const std::vector<int> heights{30, 40, 50, 60};
    Column column(heights);
    column.rows->setContentsMargins(0, 0, 0, 0);
    column.rows->setSpacing(0);
    column.widget.show();
    column.layOut(200);
    column.rows->activate();
    for (Row* row : column.made)
        row->resizes = 0;

    column.made[1]->grow(100);
    // The column is laid out again at its old height, as when its layout runs before the column
    // around it has given it room.
    column.rows->activate();

    EXPECT_EQ(column.made[1]->height(), 100);
    EXPECT_EQ(column.made[1]->resizes, 1);
    for (const int untouched : {0, 2, 3}) {
        EXPECT_EQ(column.made[untouched]->resizes, 0) << "row " << untouched;
        EXPECT_EQ(column.made[untouched]->height(), heights[untouched]);
    }
    EXPECT_EQ(column.made[2]->y(), 130);
    EXPECT_EQ(column.rows->heightForWidth(200), 240);
}

} // namespace
} // namespace ownheightstest
