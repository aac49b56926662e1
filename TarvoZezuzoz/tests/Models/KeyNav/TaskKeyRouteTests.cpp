#include <TarvoZezuzoz/Models/KeyNav/TaskKeyRoute.h>

#include <gtest/gtest.h>

#include <string>

namespace TaskKeyRouteTests {

using TaskKeyRoute::Action;
using TaskKeyRoute::Key;
using TaskKeyRoute::Press;
using TaskKeyRoute::Scene;

Scene rows()
{
    Scene scene;
    scene.layoutEmpty = false;
    scene.cursor = true;
    scene.primary = true;
    return scene;
}

Scene with(Scene scene, bool Scene::*field, bool value)
{
    scene.*field = value;
    return scene;
}

struct RouteCase {
    std::string name;
    Scene scene;
    std::optional<Press> press;
    Action action;
};

class TaskKeyRouteTest : public testing::TestWithParam<RouteCase> {};

TEST_P(TaskKeyRouteTest, RoutesThePress)
{
    EXPECT_EQ(TaskKeyRoute::route(GetParam().scene, GetParam().press), GetParam().action);
}

const Press J{Key::down, true};
const Press K{Key::up, true};
const Press downArrow{Key::down, false};
const Press upArrow{Key::up, false};
const Press escape{Key::escape, false};

INSTANTIATE_TEST_SUITE_P(
    Table, TaskKeyRouteTest,
    testing::Values(
        RouteCase{"jMovesDown", rows(), J, Action::moveDown},
        RouteCase{"arrowMovesDown", rows(), downArrow, Action::moveDown},
        RouteCase{"kMovesUp", rows(), K, Action::moveUp},
        RouteCase{"lMovesRight", rows(), Press{Key::right, true}, Action::moveRight},
        RouteCase{"hMovesLeft", rows(), Press{Key::left, true}, Action::moveLeft},
        RouteCase{"moveWithoutCursorStillTaken", with(rows(), &Scene::cursor, false), J, Action::moveDown},
        RouteCase{"returnOpens", rows(), Press{Key::open}, Action::open},
        RouteCase{"spacePeeks", rows(), Press{Key::peek}, Action::peek},
        RouteCase{"aRunsPrimary", rows(), Press{Key::primary, true}, Action::primary},
        RouteCase{"openWithoutCursorPasses", with(rows(), &Scene::cursor, false), Press{Key::open}, Action::pass},
        RouteCase{"peekWithoutCursorPasses", with(rows(), &Scene::cursor, false), Press{Key::peek}, Action::pass},
        RouteCase{"primaryWithoutActionPasses", with(rows(), &Scene::primary, false), Press{Key::primary, true}, Action::pass},
        RouteCase{"emptyLayoutPasses", with(rows(), &Scene::layoutEmpty, true), J, Action::pass},
        RouteCase{"otherKeyPasses", rows(), std::nullopt, Action::pass},
        // A focused text field, web view or terminal keeps every plain key, Escape included.
        RouteCase{"typingKeepsJ", with(rows(), &Scene::typing, true), J, Action::pass},
        RouteCase{"typingKeepsArrow", with(rows(), &Scene::typing, true), downArrow, Action::pass},
        RouteCase{"typingKeepsSpace", with(rows(), &Scene::typing, true), Press{Key::peek}, Action::pass},
        RouteCase{"typingKeepsReturn", with(rows(), &Scene::typing, true), Press{Key::open}, Action::pass},
        RouteCase{"typingKeepsEscape", with(with(rows(), &Scene::typing, true), &Scene::focused, true), escape, Action::pass},
        RouteCase{"otherWindowPasses", with(rows(), &Scene::navigableWindow, false), J, Action::pass},
        RouteCase{"otherWindowKeepsEscape", with(with(rows(), &Scene::navigableWindow, false), &Scene::focused, true), escape,
                  Action::pass},
        // Escape: a lightbox, then an attestation, then the full view, then the panel.
        RouteCase{"escapeClosesFocus", with(with(rows(), &Scene::focused, true), &Scene::panelOpen, true), escape,
                  Action::closeFocus},
        RouteCase{"escapeClosesPanel", with(rows(), &Scene::panelOpen, true), escape, Action::closePanel},
        RouteCase{"escapeWithEmptyLayoutClosesPanel", with(Scene{}, &Scene::panelOpen, true), escape, Action::closePanel},
        RouteCase{"escapeWithNothingOpenPasses", rows(), escape, Action::pass},
        RouteCase{"escapeLeftToLightbox", with(with(rows(), &Scene::focused, true), &Scene::lightbox, true), escape,
                  Action::pass},
        RouteCase{"escapeLeftToAttestation", with(with(rows(), &Scene::focused, true), &Scene::attesting, true), escape,
                  Action::pass},
        // In the full view J and K step through the list; the arrows and the rest belong to the view.
        RouteCase{"focusedJStepsForward", with(rows(), &Scene::focused, true), J, Action::stepForward},
        RouteCase{"focusedKStepsBack", with(rows(), &Scene::focused, true), K, Action::stepBack},
        RouteCase{"focusedStepsWithEmptyLayout", with(Scene{}, &Scene::focused, true), J, Action::stepForward},
        RouteCase{"focusedDownArrowPasses", with(rows(), &Scene::focused, true), downArrow, Action::pass},
        RouteCase{"focusedUpArrowPasses", with(rows(), &Scene::focused, true), upArrow, Action::pass},
        RouteCase{"focusedLPasses", with(rows(), &Scene::focused, true), Press{Key::right, true}, Action::pass},
        RouteCase{"focusedReturnPasses", with(rows(), &Scene::focused, true), Press{Key::open}, Action::pass},
        RouteCase{"focusedSpacePasses", with(rows(), &Scene::focused, true), Press{Key::peek}, Action::pass},
        RouteCase{"focusedAPasses", with(rows(), &Scene::focused, true), Press{Key::primary, true}, Action::pass}),
    [](const testing::TestParamInfo<RouteCase>& info) { return info.param.name; });

} // namespace TaskKeyRouteTests
