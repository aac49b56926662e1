// A widget's turn runs only while it is on and the widget is shown, its own or its parent's hiding
// alike; turned off, its angle rests at 0.

#include <TarvoZezuzoz/Components/TurnAnimation.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace shownturntest {
namespace {

struct Window {
    QWidget window;
    QWidget* widget = new QWidget(&window);
    ShownTurn* turn = new ShownTurn(*widget);
};

struct Step {
    const char* name;
    std::function<void(Window&)> change;
    bool turning;
};

TEST(ShownTurn, TurnsOnlyWhileOnAndShown)
{
    const std::vector<Step> steps{
        {"on, never shown", [](Window& shown) { shown.turn->setOn(true); }, false},
        {"its window shown", [](Window& shown) { shown.window.show(); }, true},
        {"hidden", [](Window& shown) { shown.widget->hide(); }, false},
        {"shown again", [](Window& shown) { shown.widget->show(); }, true},
        {"its window hidden", [](Window& shown) { shown.window.hide(); }, false},
        {"its window shown again", [](Window& shown) { shown.window.show(); }, true},
        {"off while shown", [](Window& shown) { shown.turn->setOn(false); }, false},
        {"off and hidden, then shown", [](Window& shown) {
             shown.window.hide();
             shown.window.show();
         }, false},
        {"on again while shown", [](Window& shown) { shown.turn->setOn(true); }, true},
    };
    Window shown;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(shown);
        EXPECT_EQ(shown.turn->isTurning(), step.turning);
        if (step.turning)
            EXPECT_SOON(shown.turn->angle() > 0) << "the angle goes round";
    }
    shown.turn->setOn(false);
    EXPECT_EQ(shown.turn->angle(), 0) << "off, it rests upright";
}

} // namespace
} // namespace shownturntest
