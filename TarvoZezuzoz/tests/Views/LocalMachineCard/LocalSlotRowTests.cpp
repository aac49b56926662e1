// A local machine's slot rows: who sits in which slot, what an occupied or idle slot says, and
// that a click opens the occupant's task on its Session tab and nothing else.

#include "LocalCardFixture.h"

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <algorithm>

namespace localcardtest {
namespace {

class LocalCardSlotRows : public LocalCardFixture {
protected:
    // A sample task matching `wanted`, with its goal, so a test need not name sample ids.
    template <class Wanted> const ZezuzozTask& sampleTask(Wanted wanted)
    {
        const auto& tasks = state().taskSource().tasks();
        const auto found = std::ranges::find_if(tasks, [&](const ZezuzozTask& task) { return !task.goalID.empty() && wanted(task); });
        EXPECT_NE(found, tasks.end());
        return found != tasks.end() ? *found : tasks.front();
    }

    const ZezuzozTask& plainTask()
    {
        return sampleTask([](const ZezuzozTask& task) { return task.agent && !task.hand && !task.question; });
    }

    std::string rowText(const QString& name) { return textOf(m_shownRow, name); }

    SlotRow& showRow(const Machine& machine, int slot)
    {
        useMachines({machine});
        SlotRow& row = slotRow(machine.id, slot);
        m_shownRow = &row;
        return row;
    }

private:
    const SlotRow* m_shownRow = nullptr;
};

struct LocalCardOccupantCase {
    const char* name;
    Session::Kind kind;
    bool review;
    int slot;
    std::string label;
    bool lent;
};

TEST_F(LocalCardSlotRows, OccupiedRowsShowTheirTaskAndKind)
{
    const ZezuzozTask& task = plainTask();
    const std::vector<LocalCardOccupantCase> cases{
        {"team", Session::Kind::team, false, 0, "Team", false},
        {"personal", Session::Kind::personal, false, 1, "Personal", false},
        {"lent into a personal slot", Session::Kind::lent, false, 1, "Personal", true},
        {"review", Session::Kind::team, true, 0, "Team", false},
    };
    for (const LocalCardOccupantCase& row : cases) {
        SCOPED_TRACE(row.name);
        Machine machine = localCardMachine();
        machine.sessions = {localCardSession(task.id, row.kind, row.review)};
        SlotRow& shown = showRow(machine, row.slot);
        ASSERT_TRUE(shown.occupant());
        EXPECT_EQ(rowText(QStringLiteral("slot.kind")), row.label);
        const auto* kind = shown.findChild<QLabel*>(QStringLiteral("slot.kind"));
        ASSERT_TRUE(kind);
        EXPECT_EQ(kind->palette().color(kind->foregroundRole()), (row.label == "Team" ? Theme::accent : Theme::textMuted).in(*kind))
            << "drawn in its own colour, not the button text's";
        EXPECT_EQ(rowText(QStringLiteral("slot.task")), task.id);
        EXPECT_EQ(shown.accessibleName().toStdString(), row.label + ": " + task.id);
        EXPECT_EQ(rowText(QStringLiteral("slot.title")), (row.review ? "Reviewing · " : "") + task.title);
        EXPECT_EQ(shown.findChild<QWidget*>(QStringLiteral("slot.lent")) != nullptr, row.lent);
        EXPECT_EQ(shown.toolTip().toStdString(), "Open " + task.id + "'s live session");
        const auto avatars = shown.findChildren<AgentAvatar*>();
        ASSERT_FALSE(avatars.empty());
        EXPECT_EQ(avatars.front()->agent(), row.review ? ZezuzozData::reviewer() : *task.agent);
    }
}

TEST_F(LocalCardSlotRows, StatusSaysStrandedHandQuestionOrElapsed)
{
    const ZezuzozTask& plain = plainTask();
    const ZezuzozTask& hand = sampleTask([](const ZezuzozTask& task) { return task.hand.has_value(); });
    const ZezuzozTask& question = sampleTask([](const ZezuzozTask& task) { return task.question && !task.hand; });
    Session stranded = localCardSession(plain.id, Session::Kind::team);
    stranded.stranded = Stranded{"7m ago", "Step 2", std::nullopt, "3m"};
    Session waiting = stranded;
    waiting.stranded->autoResumeIn.reset();
    const std::vector<std::pair<Session, std::string>> cases{
        {stranded, "moves in 3m"},
        {waiting, "waiting"},
        {localCardSession(hand.id, Session::Kind::team), "needs a hand"},
        {localCardSession(question.id, Session::Kind::team), "waiting on you"},
        {localCardSession(plain.id, Session::Kind::team), "12m"},
    };
    for (const auto& [session, status] : cases) {
        SCOPED_TRACE(status);
        Machine machine = localCardMachine();
        machine.sessions = {session};
        SlotRow& shown = showRow(machine, 0);
        const QWidget* label = shown.findChild<QWidget*>(QStringLiteral("slot.status"));
        ASSERT_TRUE(label);
        EXPECT_EQ(textOf(label, {}), status);
    }
}

struct LocalCardIdleCase {
    const char* name;
    Machine machine;
    int slot;
    std::string text;
};

TEST_F(LocalCardSlotRows, IdleRowsSayWhy)
{
    Machine lending = localCardMachine();
    lending.lendIdle = true;
    Machine batteryLending = lending;
    batteryLending.status = Machine::OnBattery{};
    Machine paused = localCardMachine();
    paused.pause = Machine::Pause{};
    Machine asleep = localCardMachine();
    asleep.status = Machine::Sleeping{};
    const std::vector<LocalCardIdleCase> cases{
        {"my team slot", localCardMachine(), 0, "Idle · your tasks first, then shareable ones"},
        {"a teammate's team slot", localCardTeammates("box"), 0, "Idle · Oskar's tasks first, then shareable ones"},
        {"my personal slot", localCardMachine(), 1, "Idle · yours only"},
        {"a teammate's personal slot", localCardTeammates("box"), 2, "Idle · Oskar's only"},
        {"lendable", lending, 1, "Idle · lendable to shareable tasks"},
        {"on battery does not lend", batteryLending, 1, "Idle · yours only"},
        {"paused", paused, 0, "Idle · paused"},
        {"asleep", asleep, 2, "Asleep"},
    };
    for (const LocalCardIdleCase& row : cases) {
        SCOPED_TRACE(row.name);
        SlotRow& shown = showRow(row.machine, row.slot);
        EXPECT_FALSE(shown.occupant());
        EXPECT_EQ(rowText(QStringLiteral("slot.idle")), row.text);
        EXPECT_TRUE(shown.accessibleName().endsWith(QString::fromStdString(": " + row.text))) << shown.accessibleName().toStdString();
        EXPECT_EQ(shown.toolTip().toStdString(), "");
    }
}

TEST_F(LocalCardSlotRows, ATeammatesTaskOnMyMachineShowsItsOwner)
{
    const ZezuzozTask& theirs = sampleTask([](const ZezuzozTask& task) { return task.owner.name == ZezuzozData::oskar().name; });
    Machine machine = localCardMachine();
    machine.sessions = {localCardSession(theirs.id, Session::Kind::team)};
    SlotRow& shown = showRow(machine, 0);
    const auto* owner = shown.findChild<AgentAvatar*>(QStringLiteral("slot.taskOwner"));
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->toolTip().toStdString(), "Oskar's task");
    const ZezuzozTask& mine = sampleTask([](const ZezuzozTask& task) { return task.owner.name == ZezuzozData::me().name; });
    machine.sessions = {localCardSession(mine.id, Session::Kind::team)};
    SlotRow& own = showRow(machine, 0);
    EXPECT_FALSE(own.findChild<AgentAvatar*>(QStringLiteral("slot.taskOwner")));
}

TEST_F(LocalCardSlotRows, ClickingAWorkingSessionOpensItsTaskOnTheSessionTab)
{
    const ZezuzozTask& task = plainTask();
    Machine machine = localCardMachine();
    machine.sessions = {localCardSession(task.id, Session::Kind::team)};
    SlotRow& shown = showRow(machine, 0);
    click(&shown);
    EXPECT_EQ(state().sheets().pendingTab(), std::optional<std::string>("session"));
    EXPECT_EQ(state().navigation().focusedTask(), std::optional<std::string>(task.id));
    EXPECT_EQ(state().navigation().destination(), Destination::goal(task.goalID));
}

TEST_F(LocalCardSlotRows, ClickingAReviewAnIdleSlotOrATaskNoOneHasOpensNothing)
{
    const ZezuzozTask& task = plainTask();
    Machine review = localCardMachine();
    review.sessions = {localCardSession(task.id, Session::Kind::team, true)};
    Machine missing = localCardMachine();
    missing.sessions = {localCardSession("NOPE-1", Session::Kind::team)};
    for (const auto& [name, machine, slot] :
         {std::tuple{"review", review, 0}, {"idle", localCardMachine(), 1}, {"missing task", missing, 0}}) {
        SCOPED_TRACE(name);
        SlotRow& shown = showRow(machine, slot);
        click(&shown);
        EXPECT_FALSE(state().sheets().pendingTab());
        EXPECT_FALSE(state().navigation().focusedTask());
    }
    SlotRow& unknown = showRow(missing, 0);
    EXPECT_EQ(rowText(QStringLiteral("slot.task")), "NOPE-1");
    EXPECT_EQ(rowText(QStringLiteral("slot.title")), "(none)") << "no other task's title stands in";
    EXPECT_TRUE(unknown.findChildren<AgentAvatar*>().empty());
}

TEST_F(LocalCardSlotRows, ARowHidesForAnUnknownMachineOrASlotPastTheCapacity)
{
    SlotRow& past = showRow(localCardMachine(), 3);
    EXPECT_FALSE(past.isVisible());
    SlotRow& gone = showRow(localCardMachine(), 0);
    EXPECT_TRUE(gone.isVisible());
    useMachines({});
    EXPECT_FALSE(gone.isVisible());
}

TEST_F(LocalCardSlotRows, PipsFollowTheMachine)
{
    Machine machine = localCardMachine();
    machine.sessions = {localCardSession("A", Session::Kind::team)};
    SlotPips all(machine, 9, false);
    SlotPips team(machine, 9, true);
    EXPECT_EQ(all.pips().size(), 3u);
    EXPECT_EQ(team.pips().size(), 1u);
    EXPECT_EQ(all.sizeHint(), QSize(35, 9)) << "three 9-point pips 3.6 apart";
    machine.status = Machine::Offline{"now"};
    all.setMachine(machine);
    EXPECT_EQ(all.pips().front().fill, SlotRowRules::Pip::Fill::cancelled);
}

} // namespace
} // namespace localcardtest
