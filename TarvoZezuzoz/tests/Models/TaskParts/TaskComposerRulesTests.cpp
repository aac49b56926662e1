#include <TarvoZezuzoz/Models/TaskParts/TaskComposerRules.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

ZezuzozTask composerTask(TaskState state, bool withAgent = true, int planVersion = 2)
{
    ZezuzozTask task;
    task.id = "ATL-9";
    task.state = state;
    task.planVersion = planVersion;
    if (withAgent)
        task.agent = Agent{"Claude", {}, false, std::nullopt};
    return task;
}

TEST(TaskComposerRules, SteerableOnlyWithAnAgentWhileTheWorkCanChange)
{
    for (const TaskState state : allTaskStates) {
        const bool expected = state == TaskState::planning || state == TaskState::awaitingApproval ||
                              state == TaskState::backlog || state == TaskState::building ||
                              state == TaskState::reviewing;
        EXPECT_EQ(TaskComposerRules::isSteerable(composerTask(state)), expected) << label(state);
        EXPECT_FALSE(TaskComposerRules::isSteerable(composerTask(state, false))) << label(state);
    }
}

TEST(TaskComposerRules, TextsByModeAndState)
{
    struct Row {
        const char* name;
        ZezuzozTask task;
        ComposerMode mode;
        const char* placeholder;
        const char* label;
        const char* tab;
        bool steering;
        bool timing;
    };
    const std::vector<Row> rows = {
        {"building, steer", composerTask(TaskState::building), ComposerMode::steer,
         "Tell Claude what to change mid-build…", "Steer Claude", "Steer Claude", true, true},
        {"building, comment", composerTask(TaskState::building), ComposerMode::comment,
         "Comment or @mention someone…", "Send Comment", "Steer Claude", false, false},
        {"awaiting approval, steer", composerTask(TaskState::awaitingApproval), ComposerMode::steer,
         "What should Claude change for plan v3?", "Revise Plan", "Revise plan", true, false},
        {"awaiting approval, comment", composerTask(TaskState::awaitingApproval), ComposerMode::comment,
         "Comment for teammates; doesn't send the plan back to Claude…", "Send Comment", "Revise plan", false, false},
        {"backlog, steer", composerTask(TaskState::backlog, true, 4), ComposerMode::steer,
         "What should Claude change for plan v5?", "Revise Plan", "Revise plan", true, false},
        {"reviewing, steer", composerTask(TaskState::reviewing), ComposerMode::steer,
         "What should Claude fix before merge?", "Steer Claude", "Steer Claude", true, false},
        {"planning, steer", composerTask(TaskState::planning), ComposerMode::steer,
         "Tell Claude what to change in the plan…", "Steer Claude", "Steer Claude", true, false},
        {"drafting is never steered", composerTask(TaskState::drafting), ComposerMode::steer,
         "Comment or @mention someone…", "Send Comment", "Steer Claude", false, false},
        {"merged is never steered", composerTask(TaskState::merged), ComposerMode::steer,
         "Comment or @mention someone…", "Send Comment", "Steer Claude", false, false},
        {"no agent, awaiting approval", composerTask(TaskState::awaitingApproval, false), ComposerMode::comment,
         "Comment or @mention someone…", "Send Comment", "Revise plan", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TaskComposerRules::placeholder(row.mode, row.task), row.placeholder);
        EXPECT_EQ(TaskComposerRules::submitLabel(row.mode, row.task), row.label);
        EXPECT_EQ(TaskComposerRules::steerTabTitle(row.task), row.tab);
        EXPECT_EQ(TaskComposerRules::isSteering(row.mode, row.task), row.steering);
        EXPECT_EQ(TaskComposerRules::offersTiming(row.mode, row.task), row.timing);
    }
}

TEST(TaskComposerRules, SuggestionsByState)
{
    using Texts = std::vector<std::string>;
    EXPECT_EQ(TaskComposerRules::suggestions(TaskState::building),
              (Texts{"Add a test for this", "Smaller commits", "Explain the last change"}));
    EXPECT_EQ(TaskComposerRules::suggestions(TaskState::reviewing),
              (Texts{"Record a longer video", "Re-run the flaky test", "Add a screenshot"}));
    for (const TaskState state : {TaskState::planning, TaskState::awaitingApproval, TaskState::backlog})
        EXPECT_EQ(TaskComposerRules::suggestions(state),
                  (Texts{"Smaller steps", "Add a done-when check", "What's the riskiest step?"}));
}

TEST(TaskComposerRules, HintSaysWhenTheSteerLands)
{
    ZezuzozTask building = composerTask(TaskState::building);
    building.plan = {PlanStep{"one", "", std::nullopt, PlanStep::Progress::done},
                     PlanStep{"two", "", std::nullopt, PlanStep::Progress::active}};
    EXPECT_EQ(TaskComposerRules::steerHint(building, false), "Applies after step 2");
    EXPECT_EQ(TaskComposerRules::steerHint(building, true), "Interrupts after the current edit");
    // The interrupt choice outlives the building state, but only a building task is interrupted.
    EXPECT_EQ(TaskComposerRules::steerHint(composerTask(TaskState::reviewing), true), "Sends ATL-9 back to Building");
    EXPECT_EQ(TaskComposerRules::steerHint(composerTask(TaskState::planning), true), "Claude will fold this into the plan");
}

TEST(TaskComposerRules, DraftsAreKeptPerTaskAndAnEmptyTextRemovesTheEntry)
{
    std::map<std::string, std::string> drafts;
    drafts = TaskComposerRules::withDraft(drafts, "a", "  hello \n");
    drafts = TaskComposerRules::withDraft(drafts, "b", "other");
    EXPECT_EQ(TaskComposerRules::draft(drafts, "a"), "  hello \n");
    EXPECT_EQ(TaskComposerRules::draft(drafts, "c"), "");
    drafts = TaskComposerRules::withDraft(drafts, "a", "");
    EXPECT_EQ(drafts, (std::map<std::string, std::string>{{"b", "other"}}));
    EXPECT_EQ(TaskComposerRules::sendableText(QStringLiteral(" \n\t ")), QString());
    EXPECT_EQ(TaskComposerRules::sendableText(QStringLiteral("  Use the helper \n")), QStringLiteral("Use the helper"));
}

// Key routing -------------------------------------------------------------------------------------

ComposerQueries openQueries(const QString& draft, const ComposerPickers& pickers, int people, int tasks)
{
    ComposerQueries queries;
    queries.mention = pickers.mentionQuery(draft);
    queries.people = queries.mention ? people : 0;
    queries.task = pickers.taskQuery(draft);
    queries.tasks = queries.task ? tasks : 0;
    return queries;
}

TEST(ComposerPickers, KeysGoToTheOpenPickerThenToTheTextBox)
{
    struct Row {
        const char* name;
        QString draft;
        int people;
        int tasks;
        std::vector<ComposerKey> keys;
        ComposerKeyResult last;
    };
    using A = ComposerKeyAction;
    using K = ComposerKey;
    const std::vector<Row> rows = {
        {"return sends with no picker", QStringLiteral("hello"), 3, 3, {K::enter}, {A::send, 0}},
        {"escape gives up focus with no picker", QStringLiteral("hello"), 3, 3, {K::escape}, {A::releaseFocus, 0}},
        {"arrows are the text box's with no picker", QStringLiteral("hello"), 3, 3, {K::up}, {A::ordinary, 0}},
        {"tab is the text box's with no picker", QStringLiteral("hello"), 3, 3, {K::tab}, {A::ordinary, 0}},
        {"return picks the first person", QStringLiteral("hi @"), 3, 0, {K::enter}, {A::pickPerson, 0}},
        {"tab picks like return", QStringLiteral("hi @"), 3, 0, {K::down, K::tab}, {A::pickPerson, 1}},
        {"up from the first row wraps to the last", QStringLiteral("@a"), 3, 0, {K::up, K::enter}, {A::pickPerson, 2}},
        {"down from the last row wraps to the first", QStringLiteral("@a"), 3, 0, {K::up, K::down, K::enter},
         {A::pickPerson, 0}},
        {"the task picker takes keys the same way", QStringLiteral("see #AT"), 0, 4, {K::down, K::down, K::enter},
         {A::pickTask, 2}},
        {"a picker without rows takes nothing", QStringLiteral("hi @zz"), 0, 0, {K::enter}, {A::send, 0}},
        {"escape closes the picker and keeps focus", QStringLiteral("hi @"), 3, 0, {K::escape}, {A::taken, 0}},
        {"a second escape gives up focus", QStringLiteral("hi @"), 3, 0, {K::escape, K::escape}, {A::releaseFocus, 0}},
        {"return sends once the picker was dismissed", QStringLiteral("hi @"), 3, 0, {K::escape, K::enter},
         {A::send, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ComposerPickers pickers;
        ComposerKeyResult result;
        for (const ComposerKey key : row.keys)
            result = pickers.route(key, openQueries(row.draft, pickers, row.people, row.tasks));
        EXPECT_EQ(result, row.last);
    }
}

TEST(ComposerPickers, ADismissedTriggerStaysDismissedAndOthersOpen)
{
    ComposerPickers pickers;
    const QString first = QStringLiteral("hi @");
    pickers.route(ComposerKey::escape, openQueries(first, pickers, 2, 0));
    EXPECT_FALSE(pickers.mentionQuery(first));
    // Typing on and deleting back keeps the trigger at 3 dismissed: it is never cleared.
    EXPECT_FALSE(pickers.mentionQuery(QStringLiteral("hi @al")));
    EXPECT_FALSE(pickers.mentionQuery(first));
    const QString later = QStringLiteral("hi @ and @");
    ASSERT_TRUE(pickers.mentionQuery(later));
    EXPECT_EQ(pickers.mentionQuery(later)->range.location, 9);
    EXPECT_EQ(pickers.mention().dismissedAt, 3);
    // The task picker has a dismissal of its own.
    EXPECT_TRUE(pickers.taskQuery(QStringLiteral("#")));
}

TEST(ComposerPickers, TheHighlightGoesBackToTheFirstRowWhenTheTriggerMoves)
{
    ComposerPickers pickers;
    QString draft = QStringLiteral("@a");
    pickers.route(ComposerKey::down, openQueries(draft, pickers, 3, 0));
    pickers.route(ComposerKey::down, openQueries(draft, pickers, 3, 0));
    EXPECT_EQ(pickers.mention().highlighted, 2);
    // More letters after the same "@" keep the highlight.
    draft = QStringLiteral("@al");
    pickers.follow(openQueries(draft, pickers, 3, 0));
    EXPECT_EQ(pickers.mention().highlighted, 2);
    // A new "@" further on starts at the top.
    draft = QStringLiteral("@al @");
    pickers.follow(openQueries(draft, pickers, 3, 0));
    EXPECT_EQ(pickers.mention().highlighted, 0);
    EXPECT_EQ(pickers.mention().dismissedAt, std::nullopt);
    // The query going away resets it too.
    pickers.route(ComposerKey::down, openQueries(draft, pickers, 3, 0));
    pickers.follow(openQueries(QStringLiteral("@al @ "), pickers, 3, 0));
    EXPECT_EQ(pickers.mention().highlighted, 0);
}

} // namespace
