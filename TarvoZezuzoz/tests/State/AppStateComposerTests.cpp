#include <TarvoZezuzoz/tests/State/StateFixture.h>

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/Navigation.h>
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
        state().setDraft(*row.draft);
    state().setParkedDraft(row.parked);
    const int focus = state().composeFocusRequest();
    if (row.seeded)
        state().startCompose(std::nullopt, "Seeded", "");
    else
        state().startCompose();
    EXPECT_TRUE(state().isComposing());
    EXPECT_EQ(state().composeFocusRequest(), focus + 1);
    EXPECT_EQ(state().draft().title, row.draftTitleAfter);
    EXPECT_EQ(state().parkedDraft() ? std::optional(state().parkedDraft()->title) : std::nullopt, row.parkedTitleAfter);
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
    state().setDraft(written("Mine"));
    state().startCompose(std::nullopt, "Seeded");
    EXPECT_EQ(state().toast()->text, "Kept your unsent draft. " + shortcut() + " after this one to get it back");
}

TEST_F(Composer, APlainOpenMovesADraftOutOfAGoalNoLongerOffered)
{
    ComposeDraft draft = written("Mine", "Archived goal");
    draft.body = "Keep me";
    state().setDraft(draft);
    state().setDestination(Destination::goal("goal-auth"));
    state().startCompose();
    EXPECT_EQ(state().draft().goal, "goal-auth");
    EXPECT_TRUE(state().draft().goalChosen);
    EXPECT_EQ(state().draft().title, "Mine");
    EXPECT_EQ(state().draft().body, "Keep me");
}

TEST_F(Composer, SeededFromANoteKeepsTheDefaultGoalsOrigin)
{
    const QUuid note = QUuid::createUuid();
    state().setDestination(Destination(Destination::Kind::inbox));
    state().startCompose(std::nullopt, "", "From a note", note);
    EXPECT_EQ(state().draft().fromNote, note);
    EXPECT_FALSE(state().draft().goalChosen);
    state().discardDraft();
    state().startCompose(std::string("goal-auth"), "With a goal");
    EXPECT_TRUE(state().draft().goalChosen);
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
    state().startCompose();
    state().setDraft(written("Gone"));
    state().setParkedDraft(GetParam().parked);
    state().discardDraft();
    EXPECT_FALSE(state().isComposing());
    EXPECT_EQ(state().draft().title, GetParam().draftTitleAfter);
    EXPECT_FALSE(state().parkedDraft());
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
    state().setDraft(draft);
    state().startCompose();
    state().saveDraftAsNote();
    const auto notes = state().notes();
    EXPECT_EQ(notes.front().title, "Untitled note");
    EXPECT_EQ(notes.front().body, "Only a brief");
    EXPECT_EQ(state().selectedNote(), notes.front().id);
    EXPECT_EQ(state().navigation().destination().kind(), Destination::Kind::scratchpad);
    EXPECT_FALSE(state().isComposing());
    EXPECT_TRUE(state().draft().isEmpty());
    EXPECT_EQ(state().toast()->text, "Saved to scratchpad");
}

// Keeping drafts across launches -----------------------------------------------------------------------

TEST_F(Composer, DraftsAreKeptPerFactoryOnlyOnceLoaded)
{
    state().setDraft(written("Before loading"));
    EXPECT_FALSE(appDefaults().contains("unsentDraft.mockup"));
    state().syncUnsentDraft();
    EXPECT_EQ(state().draft().title, "Before loading") << "a written draft was dropped at the first load";
    state().setDraft(written("Typed"));
    state().setParkedDraft(written("Aside"));
    EXPECT_EQ(UnsentDraft::load("unsentDraft.mockup", appDefaults())->title, "Typed");
    EXPECT_EQ(UnsentDraft::load("unsentDraft.mockup.parked", appDefaults())->title, "Aside");
    state().setDraft(ComposeDraft{});
    EXPECT_FALSE(appDefaults().contains("unsentDraft.mockup")) << "an empty draft kept its entry";
}

TEST_F(Composer, ARestartBringsTheUnsentDraftsBack)
{
    state().syncUnsentDraft();
    state().setDraft(written("Typed"));
    state().setParkedDraft(written("Aside"));
    launch({});
    state().syncUnsentDraft();
    EXPECT_EQ(state().draft().title, "Typed");
    EXPECT_EQ(state().parkedDraft()->title, "Aside");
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
    state().syncUnsentDraft();
    EXPECT_TRUE(state().draft().isEmpty());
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
    EXPECT_EQ(state().newTaskGoal(), (AppState::NewTaskGoal{"goal-auth", true}));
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
    state().setTaskGoalGoals(goals);
    LastTaskGoal::store(archived.id, "mockup", appDefaults());
    state().setDestination(Destination(Destination::Kind::inbox));
    EXPECT_EQ(state().newTaskGoal(), (AppState::NewTaskGoal{goals[1].id, false}));
}

// Agents, ids and draft order ---------------------------------------------------------------------------

TEST_F(Composer, WithoutMachinesTheOnlyAgentIsClaude)
{
    EXPECT_EQ(state().liveAgents(), (std::vector<std::string>{"claude"}));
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
    EXPECT_EQ(state().liveAgents(), (std::vector<std::string>{"claude", "codex", "aider", "zeta"}));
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
    EXPECT_EQ(state().nextTaskID(GetParam().like), GetParam().next);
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
    const auto ordered = state().draftOrder("G");
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0].id, "D-1");
    EXPECT_EQ(ordered[1].id, "D-2");
    EXPECT_EQ(ordered[2].id, "D-0");
}

TEST_F(Composer, AWaitingDraftIsOneWrittenOutsideTheComposer)
{
    state().setDraft(written("   "));
    EXPECT_FALSE(state().hasUnsentDraft());
    state().setDraft(written("Typed"));
    EXPECT_TRUE(state().hasUnsentDraft());
    state().startCompose();
    EXPECT_FALSE(state().hasUnsentDraft());
}

} // namespace
} // namespace statetest
