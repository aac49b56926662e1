// What the window does on changes: the factory hears which task the person looks at, the factory's
// short messages and its refusals become toasts, and picking a page in a narrow window closes the floating sidebar.

#include "ShellFixture.h"

#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Shell/WindowHandlers.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

namespace {

using namespace shelltest;

class WindowHandlersTest : public ShellFixture {
protected:
    // The "viewing" of every presence message sent so far, in order; an empty text for none.
    std::vector<std::string> presence(const livetest::FakeSocket& socket)
    {
        std::vector<std::string> seen;
        for (const auto& frame : sent(socket)) {
            const auto* object = frame.if_object();
            if (!object || object->at("type").as_string() != "presence")
                continue;
            const auto* viewing = object->if_contains("viewing");
            seen.push_back(viewing && viewing->is_string() ? std::string(viewing->as_string()) : std::string());
        }
        return seen;
    }
};

TEST_F(WindowHandlersTest, TheFactoryHearsWhichTaskThePersonLooksAt)
{
    livetest::FakeSocket socket = live();
    // A goal of the factory's: the sample organisation's goals give way to All goals, which has no task panel.
    state().setDestination(Destination::goal("g1"));
    window();
    state().navigation().setSelectedTask("t1");
    state().navigation().setShowInspector(true);
    settle();
    EXPECT_EQ_SOON(WindowHandlers::viewing(state()), std::optional<std::string>("t1"));
    state().openFocus("t2");
    settle();
    state().closeFocus();
    state().navigation().setShowInspector(false);
    settle();
    EXPECT_EQ_SOON(WindowHandlers::viewing(state()), std::nullopt);
    // Each change is told once, in order, ending with nothing viewed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presence(socket).empty() && presence(socket).back().empty(); }, 10000));
    const auto seen = presence(socket);
    const auto t1 = std::find(seen.begin(), seen.end(), "t1");
    ASSERT_NE(t1, seen.end());
    EXPECT_NE(std::find(t1, seen.end(), "t2"), seen.end());
    for (std::size_t index = 1; index < seen.size(); ++index)
        EXPECT_NE(seen[index], seen[index - 1]) << "an unchanged view is not sent again";
}

TEST_F(WindowHandlersTest, TheFactorysShortMessagesBecomeToasts)
{
    livetest::FakeSocket socket = live();
    window();
    deliver(socket, Wire::ServerToClient(Wire::ServerToClientToast{"Runner restarted on Studio", std::nullopt}),
            [&] { return state().toast().has_value(); });
    EXPECT_EQ(state().toast()->text, "Runner restarted on Studio");
    EXPECT_EQ(state().toast()->icon, "info.circle");
}

TEST_F(WindowHandlersTest, TheFactorysRefusalsBecomeToastsOnceEachAndEndTheActionsUnderWay)
{
    livetest::FakeSocket socket = live();
    window();
    ASSERT_TRUE(state().beginInFlight("t1", InFlight::Kind::merge));
    const std::string refusal = "Merges into acme/api are on hold";
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        state().setToast(std::nullopt);
        deliver(socket, Wire::ServerToClient(Wire::ServerToClientError{refusal, std::nullopt}),
                [&] { return state().toast().has_value(); });
        EXPECT_EQ(state().toast()->text, refusal);
        EXPECT_EQ(state().toast()->icon, "exclamationmark.triangle.fill");
        EXPECT_FALSE(client().notice().has_value()) << "the shown refusal is cleared, so the same text is told again";
    }
    EXPECT_FALSE(state().isInFlight("t1", InFlight::Kind::merge)) << "a refusal naming no request may answer the merge";
}

TEST_F(WindowHandlersTest, ARefusalWhileAGoalIsBeingSavedIsLeftToTheGoalEditor)
{
    livetest::FakeSocket socket = live();
    window();
    client().setSavingGoal(true);
    const std::string refusal = "A goal named Billing already exists";
    deliver(socket, Wire::ServerToClient(Wire::ServerToClientError{refusal, std::nullopt}),
            [&] { return client().notice().has_value(); });
    settle();
    EXPECT_SOON(!state().toast().has_value());
    EXPECT_EQ_SOON(client().notice(), refusal) << "the editor reads the notice and clears it itself";
}

TEST_F(WindowHandlersTest, PickingAPageInANarrowWindowClosesTheFloatingSidebar)
{
    launch({"app", "-mock", "YES"});
    window({900, 700});
    settle();
    state().windowLayout().toggleSidebar();
    settle();
    ASSERT_SOON(!state().windowLayout().sidebarCollapsed());
    state().setDestination(Destination(Destination::Kind::inbox));
    settle();
    EXPECT_SOON(state().windowLayout().sidebarCollapsed());
    EXPECT_SOON(!shows(QStringLiteral("sidebar.floating")));
}

} // namespace
