// What the AI draft card says about a draft in each state.

#include <TarvoZezuzoz/Models/Compose/AIDraftProgress.h>

#include <gtest/gtest.h>

namespace {

using AIDraftProgress::View;

Wire::Draft progressDraft(const char* state, std::string agent = "claude")
{
    Wire::Draft draft;
    draft.id = "d1";
    draft.agent = std::move(agent);
    draft.state = Wire::DraftState::fromRaw(state);
    return draft;
}

Wire::Goal progressGoal(std::string id, std::string name)
{
    Wire::Goal goal;
    goal.id = std::move(id);
    goal.name = std::move(name);
    return goal;
}

TEST(AIDraftProgress, StateChoosesTheViewAndWhetherItRuns)
{
    struct ProgressCase {
        const char* state;
        View view;
        bool running;
        const char* headline;
    };
    const std::vector<ProgressCase> cases{
        {"choosing", View::working, true, "Claude Code is picking a goal"},
        {"reading", View::working, true, "Claude Code is reading the code"},
        {"needsGoal", View::needsGoal, false, "Claude Code is picking a goal"},
        {"ready", View::ready, false, "Claude Code is picking a goal"},
        {"failed", View::failed, false, "Claude Code is picking a goal"},
        {"thinking", View::working, false, "Claude Code is picking a goal"},
    };
    for (const ProgressCase& row : cases) {
        SCOPED_TRACE(row.state);
        const Wire::Draft draft = progressDraft(row.state);
        EXPECT_EQ(AIDraftProgress::view(&draft), row.view);
        EXPECT_EQ(AIDraftProgress::isRunning(draft), row.running);
        EXPECT_EQ(AIDraftProgress::workingHeadline(&draft), row.headline);
    }
    EXPECT_EQ(AIDraftProgress::view(nullptr), View::working);
    EXPECT_EQ(AIDraftProgress::workingHeadline(nullptr), "Claude Code is picking a goal");
}

TEST(AIDraftProgress, SentencesNameTheAgent)
{
    const std::vector<std::pair<std::string, std::string>> names{{"claude", "Claude Code"}, {"codex", "Codex"}, {"gemini", "gemini"}};
    for (const auto& [agent, shown] : names) {
        const Wire::Draft draft = progressDraft("ready", agent);
        EXPECT_EQ(AIDraftProgress::agentName(&draft), shown);
        EXPECT_EQ(AIDraftProgress::readyText(draft), "Drafted by " + shown + " from the code. Read it over before you send it.");
        EXPECT_EQ(AIDraftProgress::needsGoalText(draft), "None of your goals fits this. " + shown + " suggests a new one:");
    }
    EXPECT_EQ(AIDraftProgress::agentName(nullptr), "Claude Code");
    Wire::Draft failed = progressDraft("failed");
    EXPECT_EQ(AIDraftProgress::failureText(failed), "It didn't work.");
    failed.error = "No machine is online";
    EXPECT_EQ(AIDraftProgress::failureText(failed), "No machine is online");
}

TEST(AIDraftProgress, WhyShowsOnlyWhileReading)
{
    Wire::Draft draft = progressDraft("reading");
    draft.why = "It touches sign-in";
    EXPECT_EQ(AIDraftProgress::reason(&draft), "It touches sign-in");
    draft.state = Wire::DraftState::choosing;
    EXPECT_EQ(AIDraftProgress::reason(&draft), std::nullopt);
    EXPECT_EQ(AIDraftProgress::reason(nullptr), std::nullopt);
}

TEST(AIDraftProgress, TranscriptButtonCountsLinesWhileClosed)
{
    struct ProgressCase {
        const char* name;
        const char* state;
        std::size_t lines;
        bool open;
        std::optional<AIDraftProgress::TranscriptButton> button;
    };
    const std::string runningTip = "See what Claude Code is thinking and reading";
    const std::string doneTip = "See what Claude Code thought and read";
    const std::vector<ProgressCase> cases{
        {"finished without lines", "ready", 0, false, std::nullopt},
        {"running without lines", "choosing", 0, false, {{"Watch", std::nullopt, runningTip}}},
        {"one line", "reading", 1, false, {{"Watch", "\u00B7 1 line", runningTip}}},
        {"two lines", "ready", 2, false, {{"Watch", "\u00B7 2 lines", doneTip}}},
        {"open hides the count", "ready", 2, true, {{"Hide", std::nullopt, doneTip}}},
        {"unknown state is not running", "thinking", 0, false, std::nullopt},
    };
    for (const ProgressCase& row : cases) {
        SCOPED_TRACE(row.name);
        Wire::Draft draft = progressDraft(row.state);
        draft.log.assign(row.lines, Wire::DraftLine{Wire::DraftLineKind::text, "x"});
        EXPECT_EQ(AIDraftProgress::transcriptButton(&draft, row.open), row.button);
    }
    EXPECT_EQ(AIDraftProgress::transcriptButton(nullptr, false), std::nullopt);
}

TEST(AIDraftProgress, AlsoFitsKeepsKnownGoalsInOrder)
{
    Wire::Draft draft = progressDraft("ready");
    draft.also = {"g3", "gone", "g1"};
    const std::vector<Wire::Goal> goals{progressGoal("g1", "Launch"), progressGoal("g3", "Billing")};
    const std::vector<AIDraftProgress::GoalChip> expected{{"g3", "Billing"}, {"g1", "Launch"}};
    EXPECT_EQ(AIDraftProgress::alsoFits(draft, goals), expected);
    draft.also = {"gone"};
    EXPECT_TRUE(AIDraftProgress::alsoFits(draft, goals).empty());
    EXPECT_EQ(AIDraftProgress::chipTooltip("Billing"), "Draft it again for Billing");
}

TEST(AIDraftProgress, StateKeyJoinsStateAndGoal)
{
    Wire::Draft draft = progressDraft("reading");
    EXPECT_EQ(AIDraftProgress::stateKey(nullptr), "|");
    EXPECT_EQ(AIDraftProgress::stateKey(&draft), "reading|");
    draft.goal = "g2";
    EXPECT_EQ(AIDraftProgress::stateKey(&draft), "reading|g2");
    draft.state = Wire::DraftState::fromRaw("thinking");
    EXPECT_EQ(AIDraftProgress::stateKey(&draft), "thinking|g2");
}

TEST(AIDraftProgress, ACreatedGoalNamedLikeTheSuggestionIsPickedUpLetterCaseAside)
{
    Wire::Draft draft = progressDraft("needsGoal");
    const std::vector<Wire::Goal> goals{progressGoal("g1", "Launch"), progressGoal("g7", "billing"), progressGoal("g8", "BILLING")};
    EXPECT_EQ(AIDraftProgress::suggestedGoalCreated(&draft, goals), std::nullopt) << "no suggestion";
    draft.newGoal = Wire::NewGoalIdea{"Billing", "Invoices and plans", {"acme/billing"}};
    EXPECT_EQ(AIDraftProgress::suggestedGoalCreated(&draft, goals), "g7");
    EXPECT_EQ(AIDraftProgress::suggestedGoalCreated(&draft, {progressGoal("g1", "Launch")}), std::nullopt);
    draft.state = Wire::DraftState::ready;
    EXPECT_EQ(AIDraftProgress::suggestedGoalCreated(&draft, goals), std::nullopt) << "only a draft that waits for a goal";
    EXPECT_EQ(AIDraftProgress::suggestedGoalCreated(nullptr, goals), std::nullopt);
}

} // namespace
