#include <TarvoZezuzoz/tests/State/StateFixture.h>

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/NewTaskGoal.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/State/UnsentDraft.h>

#include <QKeySequence>

namespace statetest {
namespace {

ComposeDraft written(std::string title, std::string goal = "goal-auth")
{
    ComposeDraft draft;
    draft.title = std::move(title);
    draft.goal = std::move(goal);
    return draft;
}

std::string shortcut()
{
    return QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key_N)).toString(QKeySequence::NativeText).toStdString();
}

class Composer : public StateFixture {};

struct ComposerOpenCase {
    const char* name;
    std::optional<ComposeDraft> draft;
    std::optional<ComposeDraft> parked;
    // A seeded call gives a title.
    bool seeded;
    std::string draftTitleAfter;
    std::optional<std::string> parkedTitleAfter;
    std::optional<std::string> toastStart;
};

class StartCompose : public Composer, public ::testing::WithParamInterface<ComposerOpenCase> {};

TEST_P(StartCompose, KeepsAtMostTwoDraftsAndLosesNone)
{
    const ComposerOpenCase& row = GetParam();
    if (row.draft)
        state().composer().setDraft(*row.draft);
    state().composer().setParkedDraft(row.parked);
    const int focus = state().composer().composeFocusRequest();
    if (row.seeded)
        state().composer().startCompose(std::nullopt, "Seeded", "");
    else
        state().composer().startCompose();
    EXPECT_TRUE(state().composer().isComposing());
    EXPECT_EQ(state().composer().composeFocusRequest(), focus + 1);
    EXPECT_EQ(state().composer().draft().title, row.draftTitleAfter);
    EXPECT_EQ(state().composer().parkedDraft() ? std::optional(state().composer().parkedDraft()->title) : std::nullopt, row.parkedTitleAfter);
    if (row.toastStart) {
        ASSERT_TRUE(state().toast());
        EXPECT_TRUE(state().toast()->text.starts_with(*row.toastStart)) << state().toast()->text;
    } else {
        EXPECT_FALSE(state().toast());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Composer, StartCompose,
    ::testing::Values(ComposerOpenCase{"emptyPlain", std::nullopt, std::nullopt, false, "", std::nullopt, std::nullopt},
                      ComposerOpenCase{"parkedComesBack", std::nullopt, written("Parked"), false, "Parked", std::nullopt, std::nullopt},
                      ComposerOpenCase{"writtenStays", written("Mine"), std::nullopt, false, "Mine", std::nullopt, std::nullopt},
                      ComposerOpenCase{"seededParksTheWritten", written("Mine"), std::nullopt, true, "Seeded", "Mine", "Kept your unsent draft. "},
                      ComposerOpenCase{"seededRefusedWhenBothSlotsTaken", written("Mine"), written("Parked"), true, "Mine", "Parked",
                               "Finish or discard this draft first"},
                      ComposerOpenCase{"seededOnEmptyParksNothing", std::nullopt, std::nullopt, true, "Seeded", std::nullopt, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(Composer, TheKeptDraftToastNamesThisDesktopsShortcut)
{
    state().composer().setDraft(written("Mine"));
    state().composer().startCompose(std::nullopt, "Seeded");
    EXPECT_EQ(state().toast()->text, "Kept your unsent draft. " + shortcut() + " after this one to get it back");
}

TEST_F(Composer, APlainOpenMovesADraftOutOfAGoalNoLongerOffered)
{
    ComposeDraft draft = written("Mine", "Archived goal");
    draft.body = "Keep me";
    state().composer().setDraft(draft);
    state().setDestination(Destination::goal("goal-auth"));
    state().composer().startCompose();
    EXPECT_EQ(state().composer().draft().goal, "goal-auth");
    EXPECT_TRUE(state().composer().draft().goalChosen);
    EXPECT_EQ(state().composer().draft().title, "Mine");
    EXPECT_EQ(state().composer().draft().body, "Keep me");
}

TEST_F(Composer, SeededFromANoteKeepsTheDefaultGoalsOrigin)
{
    const QUuid note = QUuid::createUuid();
    state().setDestination(Destination(Destination::Kind::inbox));
    state().composer().startCompose(std::nullopt, "", "From a note", note);
    EXPECT_EQ(state().composer().draft().fromNote, note);
    EXPECT_FALSE(state().composer().draft().goalChosen);
    state().composer().discardDraft();
    state().composer().startCompose(std::string("goal-auth"), "With a goal");
    EXPECT_TRUE(state().composer().draft().goalChosen);
}

struct DiscardCase {
    const char* name;
    std::optional<ComposeDraft> parked;
    std::string draftTitleAfter;
    std::string toast;
};

class Discard : public Composer, public ::testing::WithParamInterface<DiscardCase> {};

TEST_P(Discard, BringsTheParkedDraftBack)
{
    state().composer().startCompose();
    state().composer().setDraft(written("Gone"));
    state().composer().setParkedDraft(GetParam().parked);
    state().composer().discardDraft();
    EXPECT_FALSE(state().composer().isComposing());
    EXPECT_EQ(state().composer().draft().title, GetParam().draftTitleAfter);
    EXPECT_FALSE(state().composer().parkedDraft());
    EXPECT_EQ(state().toast()->text, GetParam().toast == "back" ? "Draft discarded · your unsent draft is back on " + shortcut() : GetParam().toast);
}

INSTANTIATE_TEST_SUITE_P(Composer, Discard,
                         ::testing::Values(DiscardCase{"nothingParked", std::nullopt, "", "Draft discarded"},
                                           DiscardCase{"parked", written("Parked"), "Parked", "back"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Composer, AnUntitledDraftSavedAsANoteIsCalledUntitled)
{
    ComposeDraft draft;
    draft.body = "Only a brief";
    state().composer().setDraft(draft);
    state().composer().startCompose();
    state().composer().saveDraftAsNote();
    const auto notes = state().notesAndDocs().notes();
    EXPECT_EQ(notes.front().title, "Untitled note");
    EXPECT_EQ(notes.front().body, "Only a brief");
    EXPECT_EQ(state().notesAndDocs().selectedNote(), notes.front().id);
    EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::scratchpad);
    EXPECT_FALSE(state().composer().isComposing());
    EXPECT_TRUE(state().composer().draft().isEmpty());
    EXPECT_EQ(state().toast()->text, "Saved to scratchpad");
}

// Keeping drafts across launches -----------------------------------------------------------------------

TEST_F(Composer, DraftsAreKeptPerFactoryOnlyOnceLoaded)
{
    state().composer().setDraft(written("Before loading"));
    EXPECT_FALSE(appDefaults().contains("unsentDraft.mockup"));
    state().composer().syncUnsentDraft();
    EXPECT_EQ(state().composer().draft().title, "Before loading") << "a written draft was dropped at the first load";
    state().composer().setDraft(written("Typed"));
    state().composer().setParkedDraft(written("Aside"));
    EXPECT_EQ(UnsentDraft::load("unsentDraft.mockup", appDefaults())->title, "Typed");
    EXPECT_EQ(UnsentDraft::load("unsentDraft.mockup.parked", appDefaults())->title, "Aside");
    state().composer().setDraft(ComposeDraft{});
    EXPECT_FALSE(appDefaults().contains("unsentDraft.mockup")) << "an empty draft kept its entry";
}

TEST_F(Composer, ARestartBringsTheUnsentDraftsBack)
{
    state().composer().syncUnsentDraft();
    state().composer().setDraft(written("Typed"));
    state().composer().setParkedDraft(written("Aside"));
    launch({});
    state().composer().syncUnsentDraft();
    EXPECT_EQ(state().composer().draft().title, "Typed");
    EXPECT_EQ(state().composer().parkedDraft()->title, "Aside");
}

struct ComposerStoredCase {
    const char* name;
    std::string stored;
};

class BadStoredDraft : public Composer, public ::testing::WithParamInterface<ComposerStoredCase> {};

TEST_P(BadStoredDraft, LoadsAsNone)
{
    appDefaults().setData("unsentDraft.mockup", GetParam().stored);
    EXPECT_FALSE(UnsentDraft::load("unsentDraft.mockup", appDefaults()));
    state().composer().syncUnsentDraft();
    EXPECT_TRUE(state().composer().draft().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Composer, BadStoredDraft,
                         ::testing::Values(ComposerStoredCase{"emptyObject", "{}"}, ComposerStoredCase{"notJSON", "\x01\x02 not json"},
                                           ComposerStoredCase{"blank", R"({"title":"  ","body":"\n","goal":"G","shareable":false,"tickets":[],"goalChosen":false})"}),
                         [](const auto& row) { return std::string(row.param.name); });

// The default goal ------------------------------------------------------------------------------------

TEST_F(Composer, TheOpenGoalPageIsTheDefaultGoalWhateverWasUsedLast)
{
    LastTaskGoal::store("Billing", "mockup", appDefaults());
    state().setDestination(Destination::goal("goal-auth"));
    EXPECT_EQ(state().composer().newTaskGoal(), (NewTaskGoal{"goal-auth", true}));
}

TEST_F(Composer, AnArchivedLastGoalFallsBackToTheFirstFollowedGoal)
{
    auto goals = ZezuzozData::activeGoals(liveData);
    ASSERT_GE(goals.size(), 2u);
    Goal archived = goals[0];
    archived.archived = true;
    goals[0] = archived;
    for (Goal& goal : goals)
        goal.following = false;
    goals[1].following = true;
    state().composer().setTaskGoalGoals(goals);
    LastTaskGoal::store(archived.id, "mockup", appDefaults());
    state().setDestination(Destination(Destination::Kind::inbox));
    EXPECT_EQ(state().composer().newTaskGoal(), (NewTaskGoal{goals[1].id, false}));
}

// Agents, ids and draft order ---------------------------------------------------------------------------

TEST_F(Composer, WithoutMachinesTheOnlyAgentIsClaude)
{
    EXPECT_EQ(state().composer().liveAgents(), (std::vector<std::string>{"claude"}));
}

TEST_F(Composer, LiveAgentsPutClaudeAndCodexFirst)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    Wire::Machine one;
    one.id = "m1";
    one.health = Wire::Health{};
    one.health->agents = {{"zeta", {}, false}, {"codex", {}, false}, {"claude", {}, true}};
    Wire::Machine two;
    two.id = "m2";
    two.health = Wire::Health{};
    two.health->agents = {{"aider", {}, false}};
    first.machines = {one, two};
    live(first);
    EXPECT_EQ(state().composer().liveAgents(), (std::vector<std::string>{"claude", "codex", "aider", "zeta"}));
}

struct IdCase {
    const char* name;
    std::vector<std::string> ids;
    std::string like;
    std::string next;
};

class NextTaskId : public Composer, public ::testing::WithParamInterface<IdCase> {};

TEST_P(NextTaskId, CountsOnFromTheHighestNumberOfThePrefix)
{
    std::vector<ZezuzozTask> list;
    for (const std::string& id : GetParam().ids) {
        ZezuzozTask task;
        task.id = id;
        list.push_back(task);
    }
    state().setTasks(list);
    EXPECT_EQ(state().composer().nextTaskID(GetParam().like), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(Composer, NextTaskId,
                         ::testing::Values(IdCase{"samePrefix", {"ATL-147", "ATL-150", "BIL-900"}, "ATL-3", "ATL-151"},
                                           IdCase{"freshPrefix", {"ATL-147"}, "NEW-1", "NEW-1"},
                                           IdCase{"noDash", {}, "", "TASK-1"},
                                           IdCase{"notANumberDoesNotCount", {"ATL-x", "ATL-2"}, "ATL-1", "ATL-3"},
                                           IdCase{"leadingZeros", {"ATL-0009"}, "ATL-1", "ATL-10"},
                                           IdCase{"beyond32BitsDoesNotCount", {"ATL-99999999999", "ATL-5"}, "ATL-1", "ATL-6"}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Composer, DraftsWithEqualRanksKeepTheirOrder)
{
    std::vector<ZezuzozTask> list(3);
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].id = "D-" + std::to_string(i);
        list[i].goalID = "G";
        list[i].state = TaskState::drafting;
        list[i].draftRank = i == 0 ? 5 : 1;
    }
    state().setTasks(list);
    const auto ordered = state().composer().draftOrder("G");
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0].id, "D-1");
    EXPECT_EQ(ordered[1].id, "D-2");
    EXPECT_EQ(ordered[2].id, "D-0");
}

TEST_F(Composer, AWaitingDraftIsOneWrittenOutsideTheComposer)
{
    state().composer().setDraft(written("   "));
    EXPECT_FALSE(state().composer().hasUnsentDraft());
    state().composer().setDraft(written("Typed"));
    EXPECT_TRUE(state().composer().hasUnsentDraft());
    state().composer().startCompose();
    EXPECT_FALSE(state().composer().hasUnsentDraft());
}

} // namespace
} // namespace statetest
