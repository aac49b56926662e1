#include "BoardFixture.h"

#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QGuiApplication>
#include <QStyleHints>

namespace boardtest {
namespace {

class BoardClickTest : public BoardFixture {
protected:
    const ColumnID building = ColumnID::of(TaskState::building);

    void SetUp() override
    {
        useTasks({sampleTask("B-1", TaskState::building), sampleTask("B-2", TaskState::building)});
        state().navigation().setFocusedTask(std::nullopt);
        state().navigation().setShowInspector(false);
        board();
    }

    static std::chrono::milliseconds interval() { return std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval()); }

    void pass(std::chrono::milliseconds time)
    {
        clock.advance(time);
        settle();
    }
};

TEST_F(BoardClickTest, InThePanelASingleClickWaitsForTheDoubleClickIntervalThenTogglesThePanel)
{
    state().navigation().setTaskOpening(Navigation::TaskOpening::panel);
    clickCard(building, "B-2");
    EXPECT_FALSE(state().navigation().showInspector()) << "a second click may still follow";
    pass(interval() - 1ms);
    EXPECT_FALSE(state().navigation().showInspector());
    pass(1ms);
    EXPECT_TRUE(state().navigation().showInspector());
    EXPECT_EQ(state().navigation().selectedTask(), "B-2");
    EXPECT_EQ(state().navigation().keyboardCursor(), "B-2");
    EXPECT_FALSE(state().navigation().focusedTask());
    clickCard(building, "B-2");
    pass(interval());
    EXPECT_FALSE(state().navigation().showInspector()) << "a second click on the task shown closes the panel";
}

TEST_F(BoardClickTest, InThePanelADoubleClickOpensTheFullPageAndNeverTheSingleClicksToggle)
{
    state().navigation().setTaskOpening(Navigation::TaskOpening::panel);
    doubleClickCard(building, "B-1");
    EXPECT_EQ(state().navigation().focusedTask(), "B-1");
    EXPECT_EQ(state().navigation().keyboardCursor(), "B-1");
    pass(interval() * 2);
    EXPECT_FALSE(state().navigation().showInspector()) << "the double click won over the single click";
    EXPECT_FALSE(cards(building).clicks().isWaiting());
}

TEST_F(BoardClickTest, InFullViewASingleClickActsAtOnceAndADoubleClickAddsNothing)
{
    state().navigation().setTaskOpening(Navigation::TaskOpening::fullView);
    clickCard(building, "B-1");
    EXPECT_EQ(state().navigation().focusedTask(), "B-1");
    EXPECT_EQ(state().navigation().keyboardCursor(), "B-1");
    EXPECT_FALSE(cards(building).clicks().isWaiting());
    state().navigation().setFocusedTask(std::nullopt);
    doubleClickCard(building, "B-2");
    EXPECT_EQ(state().navigation().focusedTask(), "B-2");
    pass(interval() * 2);
    EXPECT_EQ(state().navigation().focusedTask(), "B-2");
}

TEST_F(BoardClickTest, TheSelectedLookFollowsTheInspectorAndTheTask)
{
    const auto card = [this](const std::string& id) {
        const ZezuzozTask& task = *state().taskSource().task(id);
        return BoardCard(state(), task, Board::cardRole(building, 0, task));
    };
    state().navigation().setSelectedTask("B-1");
    state().navigation().setShowInspector(false);
    EXPECT_FALSE(card("B-1").selected()) << "no selected look while the inspector is hidden";
    state().navigation().setShowInspector(true);
    EXPECT_TRUE(card("B-1").selected());
    EXPECT_FALSE(card("B-2").selected());
    state().navigation().setKeyboardCursor("B-2");
    EXPECT_TRUE(card("B-2").cursor());
    EXPECT_FALSE(card("B-1").cursor());
}

} // namespace
} // namespace boardtest
