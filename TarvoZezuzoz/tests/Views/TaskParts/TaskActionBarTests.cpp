#include "TaskActionsFixture.h"

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <cstdlib>

namespace taskactionstest {
namespace {

using TS = TaskState;

class TaskActionBarTest : public TaskActionsFixture {
protected:
    // "*Title" for the filled primary button, "Title" for a bordered one, "(off)" after a disabled one.
    static std::vector<std::string> buttonLines(const TaskActionBar& bar)
    {
        std::vector<std::string> lines;
        for (const TaskNextAction action : bar.actions()) {
            const QAbstractButton* button = bar.button(action);
            std::string line = qobject_cast<const PrimaryButton*>(button) ? "*" : "";
            line += button->text().toStdString();
            if (!button->isEnabled())
                line += " (off)";
            lines.push_back(line);
        }
        return lines;
    }

    void click(TaskActionBar& bar, TaskNextAction action)
    {
        QAbstractButton* button = bar.button(action);
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
};

struct BarCase {
    const char* name;
    TS state;
    bool queued;
    bool planned;
    std::vector<std::string> lines;
    friend void PrintTo(const BarCase& row, std::ostream* out) { *out << row.name; }
};

class TaskActionBarStates : public TaskActionBarTest, public testing::WithParamInterface<BarCase> {};

TEST_P(TaskActionBarStates, ShowTheNextStepsOrNothing)
{
    ZezuzozTask task = sampleTask("A-1", GetParam().state);
    task.queued = GetParam().queued;
    if (GetParam().planned)
        task.plan = {planStep("Write the handler")};
    useTasks({task});
    auto& bar = shown<TaskActionBar>(std::string("A-1"));
    EXPECT_EQ(buttonLines(bar), GetParam().lines);
    EXPECT_EQ(bar.isVisible(), !GetParam().lines.empty()) << "a bar with nothing to offer takes no room";
    for (const TaskNextAction action : bar.actions())
        EXPECT_EQ(bar.button(action)->toolTip().toStdString(), TaskNextActions::help(action));
}

INSTANTIATE_TEST_SUITE_P(States, TaskActionBarStates,
    testing::Values(
        BarCase{"Drafting", TS::drafting, false, false, {"*Send to planning", "Queue", "Schedule\u2026", "Send to backlog"}},
        BarCase{"PlanningWaitingForASlot", TS::planning, true, false, {"*Start now", "Run now", "Schedule\u2026"}},
        BarCase{"PlanningUnderWay", TS::planning, false, false, {}},
        BarCase{"BacklogWithoutPlan", TS::backlog, false, false, {"*Send to planning"}},
        BarCase{"BacklogWithPlan", TS::backlog, false, true, {"*Plan again", "Approve & build"}},
        BarCase{"AwaitingApproval", TS::awaitingApproval, false, true, {}},
        BarCase{"Building", TS::building, false, true, {}},
        BarCase{"Reviewing", TS::reviewing, false, true, {}},
        BarCase{"Merged", TS::merged, false, true, {}},
        BarCase{"Cancelled", TS::cancelled, false, false, {}},
        BarCase{"Closed", TS::closed, false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TaskActionBarTest, AnUnknownTaskShowsNothing)
{
    useTasks({sampleTask("A-1", TS::drafting)});
    auto& bar = shown<TaskActionBar>(std::string("nope"));
    EXPECT_FALSE(bar.isVisible());
    EXPECT_TRUE(bar.actions().empty());
}

TEST_F(TaskActionBarTest, ABarNoOnePlacedNeverOpensAWindow)
{
    useTasks({sampleTask("A-1", TS::drafting)});
    TaskActionBar bar(state(), "A-1");
    EXPECT_FALSE(bar.isVisible());
}

TEST_F(TaskActionBarTest, FollowsTheTaskAsItMoves)
{
    useTasks({sampleTask("A-1", TS::drafting)});
    auto& bar = shown<TaskActionBar>(std::string("A-1"));
    click(bar, TaskNextAction::sendToBacklog);
    ASSERT_TRUE(waitFor([&] { return buttonLines(bar) == std::vector<std::string>{"*Send to planning"}; }))
        << testing::PrintToString(buttonLines(bar));
    EXPECT_EQ(taskNamed("A-1").state, TS::backlog);
}

TEST_F(TaskActionBarTest, ScheduleOpensThePopoverUnderItsButtonAndAgainAfterClosing)
{
    useTasks({sampleTask("A-1", TS::drafting)});
    auto& bar = shown<TaskActionBar>(std::string("A-1"));
    for (int round = 0; round < 2; ++round) {
        click(bar, TaskNextAction::schedule);
        ASSERT_TRUE(waitFor([&] { return bar.isScheduling(); })) << round;
        bar.presentations().close(TaskPresentation::scheduling);
        ASSERT_TRUE(waitFor([&] { return !bar.isScheduling(); })) << round;
    }
}

struct LiveBarCase {
    const char* name;
    Wire::TaskState state;
    bool planned;
    TaskNextAction action;
    const char* sent;
    friend void PrintTo(const LiveBarCase& row, std::ostream* out) { *out << row.name; }
};

class TaskActionBarLive : public TaskActionBarTest, public testing::WithParamInterface<LiveBarCase> {};

TEST_P(TaskActionBarLive, EachButtonReachesTheFactory)
{
    liveTask(GetParam().state, [&](Wire::Task& task) {
        if (GetParam().planned)
            task.plan = {Wire::PlanStep{.text = "Write the handler"}};
    });
    auto& bar = shown<TaskActionBar>(std::string("t1"));
    click(bar, GetParam().action);
    EXPECT_EQ(sentOne(), parsed(GetParam().sent));
}

INSTANTIATE_TEST_SUITE_P(Messages, TaskActionBarLive,
    testing::Values(
        LiveBarCase{"SendToPlanning", Wire::TaskState::drafting, false, TaskNextAction::sendToPlanning, R"({"type":"task.plan","id":"t1"})"},
        LiveBarCase{"Queue", Wire::TaskState::drafting, false, TaskNextAction::queue, R"({"type":"task.queue","id":"t1"})"},
        LiveBarCase{"SendToBacklog", Wire::TaskState::drafting, false, TaskNextAction::sendToBacklog, R"({"type":"task.backlog","id":"t1"})"},
        LiveBarCase{"StartNow", Wire::TaskState::planning, false, TaskNextAction::startNow,
                    R"({"type":"task.queue","id":"t1","before":"top","clearSchedule":true})"},
        LiveBarCase{"RunNow", Wire::TaskState::planning, false, TaskNextAction::runNow,
                    R"({"type":"task.queue","id":"t1","before":"top","clearSchedule":true,"force":true})"},
        LiveBarCase{"PlanAgain", Wire::TaskState::backlog, true, TaskNextAction::planAgain, R"({"type":"task.plan","id":"t1"})"},
        LiveBarCase{"ApproveAndBuildWithoutKeepingTheTitle", Wire::TaskState::backlog, true, TaskNextAction::approveAndBuild,
                    R"({"type":"task.approvePlan","id":"t1"})"}),
    [](const auto& info) { return std::string(info.param.name); });

// Until the approval lands, the alternatives stay disabled so no second step starts; the primary
// button stays enabled.
TEST_F(TaskActionBarTest, AnApprovalOnItsWayDisablesTheAlternatives)
{
    liveTask(Wire::TaskState::backlog, [](Wire::Task& task) { task.plan = {Wire::PlanStep{.text = "Write the handler"}}; });
    auto& bar = shown<TaskActionBar>(std::string("t1"));
    EXPECT_EQ(buttonLines(bar), (std::vector<std::string>{"*Plan again", "Approve & build"}));
    click(bar, TaskNextAction::approveAndBuild);
    ASSERT_TRUE(waitFor([&] { return !bar.button(TaskNextAction::approveAndBuild)->isEnabled(); }));
    EXPECT_EQ(buttonLines(bar), (std::vector<std::string>{"*Plan again", "Approve & build (off)"}));
    clock.advance(31s);
    ASSERT_TRUE(waitFor([&] { return bar.button(TaskNextAction::approveAndBuild)->isEnabled(); })) << "the mark ends after 30 s";
}

TEST_F(TaskActionBarTest, ANarrowRowWrapsTheAlternativesAndNeverCutsThePrimaryTitle)
{
    useTasks({sampleTask("A-1", TS::drafting)});
    auto& bar = shown<TaskActionBar>(std::string("A-1"));
    QAbstractButton* primary = bar.button(TaskNextAction::sendToPlanning);
    bar.resize(primary->sizeHint().width() + 20, bar.heightForWidth(primary->sizeHint().width() + 20));
    settle();
    EXPECT_EQ_SOON(primary->width(), primary->sizeHint().width());
    const QAbstractButton* last = bar.button(TaskNextAction::sendToBacklog);
    EXPECT_GE(last->y(), primary->y() + primary->height() + TaskActionBar::buttonSpacing);
}

// How far the ink of a button reaches from side to side as its window draws it: the pixels that
// differ plainly from the button's own fill, read between its edges.
int inkWidth(QAbstractButton& button, Scheme scheme)
{
    QWidget& window = *button.window();
    window.setPalette(Theme::palette(scheme));
    QCoreApplication::processEvents();
    const QImage whole = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double ratio = whole.devicePixelRatio();
    const QRect area(QPointF(QPointF(button.mapTo(&window, QPoint(0, 0))) * ratio).toPoint(), button.size() * ratio);
    const QImage drawn = whole.copy(area);
    const int inset = int(3 * ratio);
    const QColor fill = drawn.pixelColor(inset, drawn.height() / 2);
    int left = drawn.width();
    int right = -1;
    for (int y = inset; y < drawn.height() - inset; ++y)
        for (int x = inset; x < drawn.width() - inset; ++x) {
            const QColor seen = drawn.pixelColor(x, y);
            if (std::abs(seen.red() - fill.red()) + std::abs(seen.green() - fill.green()) + std::abs(seen.blue() - fill.blue()) > 90) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    return right < left ? 0 : int((right - left + 1) / ratio);
}

// Each bordered alternative draws its symbol before its title: its ink reaches past the title's own
// width by about the symbol and its gap, in both schemes.
TEST_F(TaskActionBarTest, TheAlternativesCarryTheirSymbolsBesideTheirTitles)
{
    struct Case {
        TS state;
        bool queued;
        bool planned;
    };
    for (const Case row : {Case{TS::drafting, false, false}, Case{TS::planning, true, false}, Case{TS::backlog, false, true}}) {
        ZezuzozTask task = sampleTask("A-1", row.state);
        task.queued = row.queued;
        if (row.planned)
            task.plan = {planStep("Write the handler")};
        useTasks({task});
        auto& bar = shown<TaskActionBar>(std::string("A-1"));
        for (std::size_t index = 1; index < bar.actions().size(); ++index) {
            QAbstractButton* button = bar.button(bar.actions()[index]);
            const double title = QFontMetricsF(button->font()).horizontalAdvance(button->text());
            for (const Scheme scheme : {Scheme::light, Scheme::dark})
                EXPECT_GE(inkWidth(*button, scheme), title + 12) << button->text().toStdString() << ' ' << schemeName(scheme);
        }
    }
}

TEST_F(TaskActionBarTest, RendersPerState)
{
    struct Shot {
        const char* name;
        TS state;
        bool queued;
        bool planned;
    };
    for (const Shot& shot : {Shot{"drafting", TS::drafting, false, false}, Shot{"queued", TS::planning, true, false},
                             Shot{"backlog", TS::backlog, false, false}, Shot{"backlog-planned", TS::backlog, false, true}}) {
        ZezuzozTask task = sampleTask("A-1", shot.state);
        task.queued = shot.queued;
        if (shot.planned)
            task.plan = {planStep("Write the handler")};
        useTasks({task});
        EXPECT_TRUE(renderBothSchemes(QStringLiteral("TaskActions-bar-") + QLatin1String(shot.name), [&] {
            auto bar = std::make_unique<TaskActionBar>(state(), "A-1");
            bar->resize(520, bar->heightForWidth(520));
            return bar;
        }));
    }
}

} // namespace
} // namespace taskactionstest
