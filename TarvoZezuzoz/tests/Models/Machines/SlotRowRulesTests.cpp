#include <TarvoZezuzoz/Models/Machines/SlotRowRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <gtest/gtest.h>

namespace slotrowrules {

using namespace SlotRowRules;
using Kind = Session::Kind;

Session running(std::string task, Kind kind, bool review = false)
{
    return Session{std::move(task), kind, "12m", review, std::nullopt};
}

Session strandedSession(std::string task, std::optional<std::string> autoResumeIn)
{
    Session session = running(std::move(task), Kind::team);
    session.stranded = Stranded{"7m ago", "Step 2 of 5", std::nullopt, std::move(autoResumeIn)};
    return session;
}

Machine machineWith(int capacity, int teamSlots, std::vector<Session> sessions, Machine::Status status = Machine::Online{},
                    bool lendIdle = false)
{
    return Machine{.id = "box",
                   .owner = ZezuzozData::oskar(),
                   .status = status,
                   .capacity = capacity,
                   .teamSlots = teamSlots,
                   .lendIdle = lendIdle,
                   .sessions = std::move(sessions)};
}

struct OccupantCase {
    const char* name;
    Machine machine;
    // The task shown in each slot, "" for an idle one.
    std::vector<std::string> taskInSlot;
};

TEST(SlotRowRules, EachKindOfSessionSitsInItsOwnKindOfSlotInOrder)
{
    const std::vector<OccupantCase> cases{
        {"team first though stored second",
         machineWith(3, 1, {running("ONB-21", Kind::personal), running("ATL-149", Kind::team)}),
         {"ATL-149", "ONB-21", ""}},
        {"team slot past the team sessions stays idle beside personal ones",
         machineWith(3, 2, {running("A", Kind::team), running("B", Kind::personal), running("C", Kind::personal)}),
         {"A", "", "B"}},
        {"personal slots past the personal sessions stay idle beside team ones",
         machineWith(3, 1, {running("A", Kind::team), running("B", Kind::team)}),
         {"A", "", ""}},
        {"a lent session takes a personal slot", machineWith(2, 1, {running("L", Kind::lent), running("T", Kind::team)}), {"T", "L"}},
        {"personal and lent in stored order", machineWith(3, 0, {running("L", Kind::lent), running("P", Kind::personal)}), {"L", "P", ""}},
        {"no slots", machineWith(0, 0, {running("A", Kind::personal)}), {}},
    };
    for (const OccupantCase& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> shown;
        for (int slot = 0; slot < row.machine.capacity; ++slot) {
            const auto session = occupant(row.machine, slot);
            shown.push_back(session ? session->taskID : "");
        }
        EXPECT_EQ(shown, row.taskInSlot);
    }
    EXPECT_FALSE(occupant(machineWith(2, 1, {running("A", Kind::team)}), -1));
}

struct IdleCase {
    const char* name;
    Machine machine;
    bool team;
    bool mine;
    std::string text;
};

TEST(SlotRowRules, IdleTextSaysWhyTheSlotIsEmpty)
{
    Machine paused = machineWith(2, 1, {});
    paused.pause = Machine::Pause{std::nullopt, false};
    const std::vector<IdleCase> cases{
        {"asleep, whatever the kind", machineWith(2, 1, {}, Machine::Sleeping{}), true, true, "Asleep"},
        {"asleep personal", machineWith(2, 1, {}, Machine::Sleeping{}), false, false, "Asleep"},
        {"offline", machineWith(2, 1, {}, Machine::Offline{"7m"}), false, true, "Offline"},
        {"paused online", paused, true, true, "Idle · paused"},
        {"my team slot", machineWith(2, 1, {}), true, true, "Idle · your tasks first, then shareable ones"},
        {"a teammate's team slot", machineWith(2, 1, {}), true, false, "Idle · Oskar's tasks first, then shareable ones"},
        {"lendable personal slot", machineWith(2, 1, {}, Machine::Online{}, true), false, true, "Idle · lendable to shareable tasks"},
        {"on battery does not lend", machineWith(2, 1, {}, Machine::OnBattery{}, true), false, true, "Idle · yours only"},
        {"my personal slot", machineWith(2, 1, {}), false, true, "Idle · yours only"},
        {"a teammate's personal slot", machineWith(2, 1, {}), false, false, "Idle · Oskar's only"},
    };
    for (const IdleCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(idleLabel(row.machine, row.team, row.mine), row.text);
    }
}

ZezuzozTask taskNamed(std::string id)
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.title = "Fix the flaky login";
    return task;
}

struct StatusCase {
    const char* name;
    Session session;
    std::optional<ZezuzozTask> task;
    OccupantStatus status;
};

TEST(SlotRowRules, StatusTakesTheFirstThatApplies)
{
    ZezuzozTask both = taskNamed("A");
    both.hand = HandRaise{};
    both.question = "Which branch?";
    ZezuzozTask asking = taskNamed("A");
    asking.question = "Which branch?";
    using K = OccupantStatus::Kind;
    const std::vector<StatusCase> cases{
        {"stranded with a move time", strandedSession("A", "3m"), both, {K::stranded, "moves in 3m", false}},
        {"stranded waiting", strandedSession("A", std::nullopt), taskNamed("A"), {K::stranded, "waiting", false}},
        {"hand beats question", running("A", Kind::team), both, {K::hand, "needs a hand", false}},
        {"question", running("A", Kind::team), asking, {K::question, "waiting on you", false}},
        {"running", running("A", Kind::team), taskNamed("A"), {K::running, "12m", false}},
        {"review", running("A", Kind::team, true), taskNamed("A"), {K::running, "12m", true}},
        {"a missing task has no hand or question", running("A", Kind::team), std::nullopt, {K::running, "12m", false}},
    };
    for (const StatusCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(status(row.session, row.task ? &*row.task : nullptr), row.status);
    }
}

TEST(SlotRowRules, OnlyAnOccupiedWorkingSessionWithItsTaskOpens)
{
    const ZezuzozTask task = taskNamed("A");
    EXPECT_TRUE(opensTask(running("A", Kind::team), &task));
    EXPECT_FALSE(opensTask(running("A", Kind::team, true), &task)) << "a review session";
    EXPECT_FALSE(opensTask(running("A", Kind::team), nullptr)) << "a task no one has";
    EXPECT_FALSE(opensTask(std::nullopt, &task)) << "an idle slot";
    EXPECT_EQ(tooltip(running("ATL-149", Kind::team, true)), "Open ATL-149's live session") << "a review still offers it";
    EXPECT_EQ(tooltip(std::nullopt), "");
    EXPECT_EQ(title(running("A", Kind::team, true), task), "Reviewing · Fix the flaky login");
    EXPECT_EQ(title(running("A", Kind::team), task), "Fix the flaky login");
    EXPECT_EQ(slotLabel(true), "Team");
    EXPECT_EQ(slotLabel(false), "Personal");
}

// Pips as letters: A accent, M muted, C cancelled, f free, and a trailing * for an accent outline.
std::string drawn(const std::vector<Pip>& pips)
{
    std::string text;
    for (const Pip& pip : pips) {
        switch (pip.fill) {
        case Pip::Fill::accent: text += 'A'; break;
        case Pip::Fill::textMuted: text += 'M'; break;
        case Pip::Fill::cancelled: text += 'C'; break;
        case Pip::Fill::fill: text += 'f'; break;
        }
        if (pip.accentBorder)
            text += '*';
        text += ' ';
    }
    return text;
}

struct PipCase {
    const char* name;
    Machine machine;
    std::string team;
    std::string all;
};

TEST(SlotRowRules, PipsShowBusyAndFreeSlots)
{
    const std::vector<PipCase> cases{
        {"lending counts free personal slots as team", machineWith(3, 1, {running("P", Kind::personal)}, Machine::Online{}, true), "f* f* ",
         "f* M f "},
        {"lending never shows fewer than the team slots",
         machineWith(3, 2, {running("P", Kind::personal), running("T", Kind::team)}, Machine::Online{}, true), "A f* ", "A f* M "},
        {"no lending: team slots only", machineWith(4, 2, {running("T", Kind::team), running("P", Kind::personal)}), "A f* ", "A f* M f "},
        {"offline busy pips are cancelled",
         machineWith(3, 1, {running("T", Kind::team), running("P", Kind::personal)}, Machine::Offline{"7m"}), "C ", "C C f "},
        {"lent sessions are personal", machineWith(2, 0, {running("L", Kind::lent)}), "", "M f "},
        {"no slots", machineWith(0, 0, {}), "", ""},
    };
    for (const PipCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(drawn(teamPips(row.machine)), row.team);
        EXPECT_EQ(drawn(allPips(row.machine)), row.all);
    }
}

} // namespace slotrowrules
