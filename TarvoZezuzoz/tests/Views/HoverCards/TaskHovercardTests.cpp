#include "HoverFixture.h"

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/HoverCards/CardPieces.h>

namespace hovertest {
namespace {

std::vector<std::string> files(int count)
{
    std::vector<std::string> made;
    for (int i = 1; i <= count; ++i)
        made.push_back("src/auth/file" + std::to_string(i) + ".ts");
    return made;
}

TEST(TaskHovercardFiles, TheFirstFiveShowAndALineCountsTheRest)
{
    struct Row {
        int files;
        std::size_t shown;
        std::optional<std::string> more;
    };
    for (const Row& row : {Row{0, 0, std::nullopt}, Row{1, 1, std::nullopt}, Row{5, 5, std::nullopt},
             Row{6, 5, "+1 more"}, Row{7, 5, "+2 more"}, Row{12, 5, "+7 more"}}) {
        const auto summary = TaskHovercard::filesSummary(files(row.files), TaskHovercard::fileLimit);
        EXPECT_EQ(summary.shown.size(), row.shown) << row.files;
        EXPECT_EQ(summary.more, row.more) << row.files;
        EXPECT_TRUE(std::equal(summary.shown.begin(), summary.shown.end(), files(row.files).begin())) << row.files;
    }
}

TEST_F(HoverFixture, TheCardShowsIdStateTitleGoalAgentAgeAndTheHint)
{
    TaskHovercard card(sampleTask(), {});
    card.adjustSize();
    EXPECT_EQ(card.width(), TaskHovercard::cardWidth);
    EXPECT_EQ(texts(card, "taskHovercard.id"), QStringList{"ATL-147"});
    EXPECT_EQ(texts(card, "taskHovercard.state"), QStringList{"Building"});
    EXPECT_EQ(texts(card, "taskHovercard.title").join(QString()).replace(QLatin1Char('\n'), QLatin1Char(' ')),
              QStringLiteral("Refresh-token rotation with reuse detection"));
    EXPECT_EQ(texts(card, "taskHovercard.goal"), QStringList{"Auth overhaul"});
    EXPECT_EQ(texts(card, "taskHovercard.agent"), QStringList{"Tarvo"});
    EXPECT_EQ(texts(card, "taskHovercard.updated"), QStringList{"4m"});
    EXPECT_EQ(texts(card, "taskHovercard.hint"), QStringList{"Open ↩"});
    EXPECT_EQ(texts(card, "taskHovercard.separator").size(), 2);
    EXPECT_TRUE(texts(card, "taskHovercard.filesHeading").isEmpty());
}

TEST_F(HoverFixture, WithoutAnAgentTheMetaRowHasOneSeparator)
{
    ZezuzozTask task = sampleTask();
    task.agent.reset();
    TaskHovercard card(task, {});
    EXPECT_TRUE(texts(card, "taskHovercard.agent").isEmpty());
    EXPECT_EQ(texts(card, "taskHovercard.separator").size(), 1);
}

TEST_F(HoverFixture, EveryStateShowsItsLabelInItsColourOnDotAndText)
{
    for (const TaskState state : allTaskStates) {
        ZezuzozTask task = sampleTask();
        task.state = state;
        TaskHovercard card(task, {});
        auto* text = card.findChild<ThemedLabel*>(QStringLiteral("taskHovercard.state"));
        auto* dot = card.findChild<CardDot*>(QStringLiteral("taskHovercard.stateDot"));
        ASSERT_TRUE(text && dot);
        EXPECT_EQ(text->text().toStdString(), label(state));
        EXPECT_EQ(text->color(), Theme::State::of(state)) << label(state);
        EXPECT_EQ(dot->color(), Theme::State::of(state)) << label(state);
    }
}

TEST_F(HoverFixture, ALongGoalGivesWayAndTheAgentAgeAndHintStayWhole)
{
    ZezuzozTask task = sampleTask();
    task.goalName = "A goal whose name runs on far longer than any hover card could ever hold on one line";
    TaskHovercard card(task, {});
    card.adjustSize();
    auto* goal = card.findChild<ThemedLabel*>(QStringLiteral("taskHovercard.goal"));
    ASSERT_TRUE(goal);
    EXPECT_TRUE(goal->elidedAtEnd());
    EXPECT_LT(goal->width(), goal->fontMetrics().horizontalAdvance(goal->text()));
    for (const char* name : {"taskHovercard.agent", "taskHovercard.updated", "taskHovercard.hint"}) {
        auto* whole = card.findChild<QLabel*>(QLatin1String(name));
        ASSERT_TRUE(whole) << name;
        EXPECT_GE(whole->width(), whole->fontMetrics().horizontalAdvance(whole->text())) << name;
    }
    const QRect hint = card.findChild<QLabel*>(QStringLiteral("taskHovercard.hint"))->geometry();
    EXPECT_LE(hint.right(), card.width() - TaskHovercard::padding);
}

TEST_F(HoverFixture, ALongTitleIsCutToTwoLinesAndTheCardGrowsForBoth)
{
    ZezuzozTask task = sampleTask();
    task.title = "Rotate refresh tokens on every use, detect the reuse of an old token, revoke the whole family, "
                 "log the revocation with its reason and tell the person on every device they were signed in on";
    ZezuzozTask brief = sampleTask();
    brief.title = "Rotate tokens";
    TaskHovercard shortCard(brief, {});
    TaskHovercard longCard(task, {});
    shortCard.adjustSize();
    longCard.adjustSize();
    const QString shown = texts(longCard, "taskHovercard.title").value(0);
    EXPECT_EQ(shown.count(QLatin1Char('\n')), 1) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
    EXPECT_GT(longCard.height(), shortCard.height());
}

TEST_F(HoverFixture, OverlappingFilesListFiveAndCountTheRestWithLongPathsCutInTheMiddle)
{
    std::vector<std::string> seven = files(7);
    seven[0] = "services/authentication/session-store/adapters/redis/connection-pool/refresh-rotation.ts";
    TaskHovercard card(sampleTask(), seven);
    EXPECT_EQ(texts(card, "taskHovercard.filesHeading"), QStringList{"Overlapping files"});
    const QStringList shown = texts(card, "taskHovercard.file");
    ASSERT_EQ(shown.size(), 5);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("services/"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("refresh-rotation.ts"))) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("…")));
    EXPECT_EQ(shown[1], QStringLiteral("src/auth/file2.ts"));
    EXPECT_EQ(texts(card, "taskHovercard.more"), QStringList{"+2 more"});
}

TEST_F(HoverFixture, TaskHovercardRenders)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("hover-task-card"), [] {
        return std::make_unique<TaskHovercard>(sampleTask(), std::vector<std::string>{});
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("hover-task-card-files"), [] {
        ZezuzozTask task = sampleTask();
        task.state = TaskState::reviewing;
        task.agent.reset();
        task.goalName = "Auth overhaul and the session store migration that goes with it";
        return std::make_unique<TaskHovercard>(task, std::vector<std::string>{
            "services/authentication/session-store/adapters/redis/connection-pool/refresh-rotation.ts",
            "src/auth/session.ts", "src/auth/tokens.ts", "src/auth/cookies.ts", "src/auth/family.ts",
            "src/auth/devices.ts", "src/auth/audit.ts"});
    }));
}

} // namespace
} // namespace hovertest
