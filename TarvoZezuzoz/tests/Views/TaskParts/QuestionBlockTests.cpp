#include "TaskComposerFixture.h"
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QLineEdit>

namespace composertest {
namespace {

class QuestionBlockTest : public TaskComposerFixture {
protected:
    static std::vector<QString> chipTitles(QWidget& block)
    {
        std::vector<QString> titles;
        for (auto* chip : block.findChildren<QAbstractButton*>(QStringLiteral("questionChip")))
            titles.push_back(chip->text());
        return titles;
    }

    static QLineEdit& replyField(QWidget& block) { return child<QLineEdit>(block, "questionReplyField"); }

    void openReply(QWidget& block)
    {
        for (auto* chip : block.findChildren<QAbstractButton*>(QStringLiteral("questionChip")))
            if (chip->text() == QStringLiteral("Reply…"))
                QTest::mouseClick(chip, Qt::LeftButton);
        settle();
    }
};

Wire::ServerToClientSnapshot questionSnapshot(std::vector<std::string> options)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    Wire::Task asking = factoryTask("t1", Wire::TaskState::planning);
    Wire::Question question;
    question.text = "Which database?";
    question.options = std::move(options);
    asking.question = question;
    first.tasks = {asking};
    return first;
}

TEST_F(QuestionBlockTest, AChipAnswersWithItsLabelAndTheBlockStays)
{
    goLiveWith(questionSnapshot({"Postgres", "SQLite "}));
    auto& block = place<QuestionBlock>(std::string("t1"), std::string("Which database?"));
    EXPECT_EQ(chipTitles(block), (std::vector<QString>{QStringLiteral("Postgres"), QStringLiteral("SQLite "),
                                                        QStringLiteral("Reply…")}));
    QTest::mouseClick(block.findChildren<QAbstractButton*>(QStringLiteral("questionChip")).at(1), Qt::LeftButton);
    settle();
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.answer","id":"t1","text":"SQLite "})"));
    EXPECT_EQ_SOON(chipTitles(block).size(), 3u);
    EXPECT_EQ_SOON(child<QLabel>(block, "questionText").text(), QStringLiteral("Which database?"));
}

TEST_F(QuestionBlockTest, TheFreeReplyIsTrimmedAndClosesOnceSent)
{
    goLiveWith(questionSnapshot({}));
    auto& block = place<QuestionBlock>(std::string("t1"), std::string("Which database?"));
    EXPECT_EQ(chipTitles(block), std::vector<QString>{QStringLiteral("Reply…")});
    EXPECT_FALSE(child<QWidget>(block, "questionReplyRow").isVisible());
    openReply(block);
    openReply(block);
    EXPECT_TRUE(block.isReplying());
    EXPECT_EQ(block.findChildren<QLineEdit*>().size(), 1u) << "one reply row however often it is asked for";
    replyField(block).setText(QStringLiteral("   "));
    click(block, "questionReplySend");
    EXPECT_TRUE(sentSinceLast().empty());
    EXPECT_TRUE(block.isReplying());
    EXPECT_EQ(block.reply(), QStringLiteral("   "));
    replyField(block).setText(QStringLiteral("  Use Postgres "));
    QTest::keyClick(&replyField(block), Qt::Key_Return);
    settle();
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.answer","id":"t1","text":"Use Postgres"})"));
    EXPECT_SOON(!block.isReplying());
    EXPECT_EQ_SOON(block.reply(), QString());
    EXPECT_SOON(!child<QWidget>(block, "questionReplyRow").isVisible());
}

TEST_F(QuestionBlockTest, AReplyThatDidNotGoOutStaysInItsRow)
{
    goLiveWith(questionSnapshot({"Yes"}));
    auto& block = place<QuestionBlock>(std::string("t1"), std::string("Which database?"));
    dropConnection();
    openReply(block);
    replyField(block).setText(QStringLiteral("Use Postgres"));
    click(block, "questionReplySend");
    EXPECT_EQ(toastText(), "You're offline: not sent");
    EXPECT_TRUE(block.isReplying());
    EXPECT_EQ(block.reply(), QStringLiteral("Use Postgres"));
    EXPECT_TRUE(child<QWidget>(block, "questionReplyRow").isVisible());
}

TEST_F(QuestionBlockTest, HeaderContextAndArrangement)
{
    const std::string long33(33, 'x');
    Comment slack;
    slack.author = ZezuzozData::oskar();
    slack.text = "Postgres, we have it already";
    slack.when = "5m";
    slack.via = "Slack";
    struct Row {
        const char* name;
        bool agent;
        std::vector<std::string> options;
        std::vector<Comment> comments;
        std::optional<std::string> intake;
        const char* header;
        std::size_t rows;
        bool replyCard;
        bool intakeNote;
    };
    const std::vector<Row> rows = {
        {"short options are chips", true, {"Yes", "No", "Later"}, {}, std::nullopt, "Claude is asking", 0, false, false},
        {"no agent", false, {}, {}, std::nullopt, "Agent is asking", 0, false, false},
        {"one long option makes every option a row", true, {"Yes", long33}, {}, std::nullopt, "Claude is asking", 2,
         false, false},
        {"an intake task notes its thread", true, {}, {}, "in-1", "Claude is asking", 0, false, true},
        {"an outside reply wins over the intake note", true, {}, {slack}, "in-1", "Claude is asking", 0, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ZezuzozTask task = row.agent ? agentTask("ATL-5", TaskState::planning) : sampleTask("ATL-5", TaskState::planning);
        task.question = "Which one?";
        task.questionOptions = row.options;
        task.comments = row.comments;
        task.intakeID = row.intake;
        useTasks({task});
        auto& block = place<QuestionBlock>(std::string("ATL-5"), std::string("Which one?"));
        EXPECT_EQ(child<QLabel>(block, "questionHeader").text(), QString::fromUtf8(row.header));
        EXPECT_EQ(std::size_t(block.findChildren<QAbstractButton*>(QStringLiteral("questionOptionRow")).size()), row.rows);
        EXPECT_EQ(chipTitles(block).back(), QStringLiteral("Reply…"));
        EXPECT_EQ(chipTitles(block).size(), row.rows == 0 ? row.options.size() + 1 : 1u);
        EXPECT_EQ(block.findChild<QWidget*>(QStringLiteral("questionReplyCard")) != nullptr, row.replyCard);
        EXPECT_EQ(block.findChild<QWidget*>(QStringLiteral("questionIntakeNote")) != nullptr, row.intakeNote);
        if (row.replyCard)
            EXPECT_EQ(child<QLabel>(block, "questionReplyByline").text(), QStringLiteral("Oskar replied in Slack · 5m ago"));
        delete &block;
    }
}

TEST_F(QuestionBlockTest, ChipsWithRoomShowTheirWholeLabel)
{
    ZezuzozTask task = agentTask("ATL-5", TaskState::planning);
    task.question = "Which one?";
    task.questionOptions = {"Postgres", "SQLite", "Keep them in memory", "Ok", "Wi-Fi"};
    useTasks({task});
    auto& block = place<QuestionBlock>(std::string("ATL-5"), std::string("Which one?"));
    const auto chips = block.findChildren<ComposerChip*>(QStringLiteral("questionChip"));
    ASSERT_EQ(chips.size(), 6);
    for (const ComposerChip* chip : chips)
        EXPECT_EQ(chip->shownText(), chip->text());
    // The send control of the free reply too.
    openReply(block);
    EXPECT_EQ(child<ComposerChip>(block, "questionReplySend").shownText(), QStringLiteral("Send"));
}

TEST_F(QuestionBlockTest, AnOpenReplyRowSurvivesTheTaskChanging)
{
    ZezuzozTask task = agentTask("ATL-5", TaskState::planning);
    task.question = "Which one?";
    task.questionOptions = {"Yes"};
    useTasks({task});
    auto& block = place<QuestionBlock>(std::string("ATL-5"), std::string("Which one?"));
    openReply(block);
    replyField(block).setText(QStringLiteral("half written"));
    task.questionOptions = {"Yes", "No"};
    useTasks({task});
    settle();
    EXPECT_EQ_SOON(chipTitles(block).size(), 3u);
    EXPECT_EQ_SOON(block.reply(), QStringLiteral("half written"));
    EXPECT_SOON(child<QWidget>(block, "questionReplyRow").isVisible());
}

} // namespace
} // namespace composertest
