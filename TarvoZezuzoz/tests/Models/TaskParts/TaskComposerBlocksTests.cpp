#include <TarvoZezuzoz/Models/TaskParts/TaskComposerBlocks.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

Agent blocksPerson(std::string name, std::optional<std::string> login)
{
    return Agent{std::move(name), {}, true, std::move(login)};
}

Comment blocksComment(std::string author, std::string text, std::string when, std::optional<std::string> via)
{
    Comment comment;
    comment.author = blocksPerson(std::move(author), std::nullopt);
    comment.text = std::move(text);
    comment.when = std::move(when);
    comment.via = std::move(via);
    return comment;
}

TEST(QuestionRules, HeaderNamesTheAgentOrAgent)
{
    ZezuzozTask task;
    EXPECT_EQ(QuestionRules::header(task), "Agent is asking");
    task.agent = Agent{"Claude", {}, false, std::nullopt};
    EXPECT_EQ(QuestionRules::header(task), "Claude is asking");
}

TEST(QuestionRules, ContextIsTheLastOutsideReplyThenTheIntakeNote)
{
    struct Row {
        const char* name;
        std::vector<Comment> comments;
        std::optional<std::string> intake;
        std::optional<std::string> replyText;
        bool intakeNote;
    };
    const std::vector<Row> rows = {
        {"nothing", {}, std::nullopt, std::nullopt, false},
        {"intake only", {}, "in-4", std::nullopt, true},
        {"in-app comments only", {blocksComment("Ana", "here", "2m", std::nullopt)}, std::nullopt, std::nullopt, false},
        {"the later of two outside replies, in-app ones after it",
         {blocksComment("Ana", "first", "9m", "Slack"), blocksComment("Ben", "second", "5m", "Linear"),
          blocksComment("Cy", "in app", "1m", std::nullopt)},
         std::nullopt, "second", false},
        {"a reply wins over the intake note", {blocksComment("Ana", "from slack", "now", "Slack")}, "in-4", "from slack",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ZezuzozTask task;
        task.comments = row.comments;
        task.intakeID = row.intake;
        const QuestionRules::Context context = QuestionRules::context(task);
        const auto* comment = std::get_if<Comment>(&context);
        EXPECT_EQ(comment ? std::optional(comment->text) : std::nullopt, row.replyText);
        EXPECT_EQ(std::holds_alternative<QuestionRules::IntakeNote>(context), row.intakeNote);
    }
}

TEST(QuestionRules, BylineSaysWhereAndWhen)
{
    EXPECT_EQ(QuestionRules::byline(blocksComment("Ana Lima", "x", "5m", "Slack")), "Ana replied in Slack · 5m ago");
    EXPECT_EQ(QuestionRules::byline(blocksComment("Ana Lima", "x", "now", "Slack")), "Ana replied in Slack · just now");
}

TEST(QuestionRules, OptionsLongerThan32CharactersTurnEveryOptionIntoARow)
{
    const std::string thirtyTwo(32, 'a');
    // 32 letters, each with a combining accent: 64 code points, 32 characters as a person counts.
    std::string accented;
    for (int i = 0; i < 32; ++i)
        accented += "e\xCC\x81";
    struct Row {
        const char* name;
        std::vector<std::string> options;
        bool rows;
    };
    const std::vector<Row> rows = {
        {"no options", {}, false},
        {"short options", {"Yes", "No", "Later"}, false},
        {"exactly 32", {"Yes", thirtyTwo}, false},
        {"33", {"Yes", thirtyTwo + "a"}, true},
        {"accents count as one character", {accented}, false},
        {"flags count as one character", {std::string(31, 'a') + "\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7"}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(QuestionRules::usesRows(row.options), row.rows) << row.name;
    EXPECT_EQ(QuestionRules::characterCount(accented), 32);
}

TEST(QuestionRules, RepliesAreTrimmedAndBlankOnesAreNotSent)
{
    EXPECT_EQ(QuestionRules::sendableReply("  \n \t"), std::nullopt);
    EXPECT_EQ(QuestionRules::sendableReply("  Use Postgres \n"), "Use Postgres");
}

TEST(ApprovalRules, CountsAndThePendingRow)
{
    const Agent me = blocksPerson("Sam Reed", "sreed");
    const Agent other = blocksPerson("Ana Lima", "alima");
    // Someone of the same name but another member: never "you".
    const Agent namesake = blocksPerson("Sam Reed", "sam-other");
    struct Row {
        const char* name;
        std::vector<Agent> approvals;
        int approvalsNeeded;
        std::optional<int> risk;
        ApprovalRules::Approvals expected;
    };
    using Shown = ApprovalRules::Approvals;
    const std::vector<Row> rows = {
        {"risk asks for two, one by another", {other}, 1, 2, Shown{1, 2, false, "Waiting on you", true}},
        {"three needed, one by me: the real count", {me}, 1, 3, Shown{1, 3, true, "Needs 2 more approvers", false}},
        {"two needed, one by me", {me}, 2, std::nullopt, Shown{1, 2, true, "Needs one more approver", false}},
        {"enough, none by me", {other}, 1, std::nullopt, Shown{1, 1, false, std::nullopt, false}},
        {"zero needed", {}, 0, std::nullopt, Shown{0, 0, false, std::nullopt, false}},
        {"a namesake's approval is not mine", {namesake}, 2, std::nullopt, Shown{1, 2, false, "Waiting on you", true}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ZezuzozTask task;
        task.approvals = row.approvals;
        task.approvalsNeeded = row.approvalsNeeded;
        const Shown shown = ApprovalRules::approvals(task, me, row.risk);
        EXPECT_EQ(shown, row.expected);
        EXPECT_EQ(shown.offersDecision(), !row.expected.signedByMe);
    }
}

TEST(ApprovalRules, TextsOfTheCards)
{
    ZezuzozTask task;
    task.planVersion = 3;
    EXPECT_EQ(ApprovalRules::countText(1, 2), "1 of 2");
    EXPECT_EQ(ApprovalRules::signOffText(task), "approved v3");
    EXPECT_FALSE(ApprovalRules::hasPlan(task));
    EXPECT_EQ(ApprovalRules::backlogDetail(task), "Not planned yet. Edit its brief, then send it to planning.");
    task.plan = {PlanStep{"one", "", std::nullopt, std::nullopt}};
    EXPECT_EQ(ApprovalRules::backlogDetail(task), "Plan v3 is kept. Approve it to build, or ask for changes first.");
    EXPECT_EQ(ApprovalRules::backlogTitle(), "In the backlog: nothing runs until you pick it up");
}

} // namespace
