// A layout that remembers its heights answers, after every ask and every change, what the same box
// layout that remembers nothing answers: at more widths than it keeps, asked in any order.

#include <TarvoZezuzoz/Components/Layout/KeptHeightsLayout.h>

#include <QLabel>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace keptheightstest {
namespace {

const QString longText = QStringLiteral("The exported report lists every invoice of the month with its customer, its amount and its tax");

// Asks less than it would like: a box holding it has a least height under its height.
class Squeezable final : public QWidget {
public:
    QSize sizeHint() const override { return {60, 40}; }
    QSize minimumSizeHint() const override { return {20, 10}; }
};

// A column of a wrapped label, a squeezable part and a second label, laid out by `Box`.
template <class Box>
struct Column {
    QWidget widget;
    Box* box = new Box(&widget);
    QLabel* first = new QLabel(longText, &widget);
    QLabel* second = new QLabel(longText + longText, &widget);
    Squeezable* squeezable = new Squeezable;

    Column()
    {
        first->setWordWrap(true);
        second->setWordWrap(true);
        box->addWidget(first);
        squeezable->setParent(&widget);
        box->addWidget(squeezable);
        box->addWidget(second);
    }
};

struct Step {
    const char* name;
    std::function<void(QBoxLayout&, QLabel& first, QLabel& second)> change;
};

TEST(KeptHeightsLayout, AnswersAsTheBoxDoesAtEveryWidthAfterEveryChange)
{
    const std::vector<Step> steps{
        {"nothing changed", [](QBoxLayout&, QLabel&, QLabel&) {}},
        {"a longer text", [](QBoxLayout&, QLabel& first, QLabel&) { first.setText(longText + longText + longText); }},
        {"a part hidden", [](QBoxLayout&, QLabel&, QLabel& second) { second.hide(); }},
        {"wider spacing", [](QBoxLayout& box, QLabel&, QLabel&) { box.setSpacing(30); }},
        {"margins", [](QBoxLayout& box, QLabel&, QLabel&) { box.setContentsMargins(8, 20, 8, 20); }},
        {"a part added", [](QBoxLayout& box, QLabel&, QLabel&) { box.addWidget(new QLabel(longText)); }},
    };
    // More widths than the layout keeps, in an order that asks each again after others.
    const std::vector<int> widths{180, 320, 180, 500, 140, 260, 320, 90, 180};
    Column<KeptHeightsLayout<QVBoxLayout>> kept;
    Column<QVBoxLayout> plain;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(*kept.box, *kept.first, *kept.second);
        step.change(*plain.box, *plain.first, *plain.second);
        for (const int width : widths) {
            EXPECT_EQ(kept.box->minimumHeightForWidth(width), plain.box->minimumHeightForWidth(width)) << width;
            EXPECT_EQ(kept.box->heightForWidth(width), plain.box->heightForWidth(width)) << width;
        }
        for (auto width = widths.rbegin(); width != widths.rend(); ++width)
            EXPECT_EQ(kept.box->minimumHeightForWidth(*width), plain.box->minimumHeightForWidth(*width)) << *width;
        EXPECT_LT(kept.box->minimumHeightForWidth(180), kept.box->heightForWidth(180)) << "the least height is its own";
    }
}

} // namespace
} // namespace keptheightstest
