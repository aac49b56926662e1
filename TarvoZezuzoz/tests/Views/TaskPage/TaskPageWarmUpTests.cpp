// The warm-up the app starts as its window first shows: every font a task page's widgets draw with
// is among the fonts it readies, in each state's layout, and so are the avatars' initials; it
// begins after the turn that made it and ends once, every step taken (the ones it was handed too),
// over turns of its own; the fonts it readied stay kept once it has gone; the composer's shadow is
// blurred before a page first paints.

#include <TarvoZezuzoz/Components/RoundedDropShadow.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/TaskPage/TaskPageWarmUp.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskComposer.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/tests/Views/TaskPage/TaskPageFixture.h>

#include <QApplication>
#include <QFont>
#include <QSignalSpy>
#include <QSize>
#include <QWidget>

#include <algorithm>

namespace taskpagetest {
namespace {

bool sameFont(const QFont& one, const QFont& other)
{
    return one.family() == other.family() && one.pixelSize() == other.pixelSize() && one.pointSizeF() == other.pointSizeF() && one.weight() == other.weight() && one.italic() == other.italic();
}

class TaskPageWarmUpTest : public TaskPageFixture {};

TEST_F(TaskPageWarmUpTest, EveryFontATaskPageShowsIsReadied)
{
    const std::vector<QFont> readied = TaskPageWarmUp::fonts();
    for (const TaskState shownState : {TaskState::planning, TaskState::building, TaskState::reviewing, TaskState::merged}) {
        ZezuzozTask task = statetest::sampleTask("A-1", shownState);
        task.brief = "Let people sign in with a **passkey**. Keep `passwords` working.";
        task.plan = {statetest::planStep("Add the passkey table")};
        task.doneWhen = {DoneCriterion{"A passkey signs in"}};
        useTasks({task});
        for (const double width : {1600.0, 720.0}) {
            TaskFocusView& shown = open("A-1", width);
            for (const QWidget* part : shown.findChildren<QWidget*>())
                EXPECT_TRUE(!part->isVisible() || std::ranges::any_of(readied, [&](const QFont& font) { return sameFont(font, part->font()); }))
                    << int(shownState) << " at " << width << ": " << part->metaObject()->className() << " " << part->objectName().toStdString()
                    << " draws with " << part->font().toString().toStdString();
        }
    }
}

// Rows, headers and the goal page draw avatars of these sizes; each writes its initials in a
// font of its own size.
TEST_F(TaskPageWarmUpTest, TheFontsOfTheAvatarsInitialsAreReadied)
{
    const std::vector<QFont> readied = TaskPageWarmUp::fonts();
    for (const double size : {16.0, 18.0, 24.0}) {
        const QFont initials = Theme::font(0.42 * size, QFont::DemiBold);
        EXPECT_TRUE(std::ranges::any_of(readied, [&](const QFont& font) { return sameFont(font, initials); })) << "an avatar of " << size;
    }
}

TEST_F(TaskPageWarmUpTest, ItTakesEveryStepOverTurnsOfItsOwnAndEndsOnce)
{
    int more = 0;
    TaskPageWarmUp warmUp(nullptr, {[&] { ++more; }, [&] { ++more; }});
    QSignalSpy finished(&warmUp, &TaskPageWarmUp::finished);
    EXPECT_EQ(warmUp.taken(), 0u) << "it waits for the turn after the one that made it";
    EXPECT_GT(warmUp.steps(), TaskPageWarmUp::fonts().size()) << "a step for each font, then the style's and the symbols' drawing";
    ASSERT_SOON(warmUp.done());
    EXPECT_EQ(warmUp.taken(), warmUp.steps());
    EXPECT_EQ(more, 2) << "the steps it was handed are taken too";
    settle();
    EXPECT_EQ(finished.count(), 1);
}

// Qt's font cache lets go of fonts nobody holds once it holds many: what the warm-up readied stays
// kept after the warm-up itself has gone, as the benchmark's and a test's warm-ups go.
TEST_F(TaskPageWarmUpTest, TheFontsItReadiedStayKeptOnceItIsGone)
{
    {
        const TaskPageWarmUp warmUp;
        ASSERT_SOON(warmUp.done());
    }
    for (const QFont& font : TaskPageWarmUp::fonts())
        EXPECT_TRUE(TaskPageWarmUp::keeps(font)) << font.toString().toStdString();
}

// The page's composer draws its shadow from the warm-up's blur at the heights it grows to, so the
// first page's first paint blurs none.
TEST_F(TaskPageWarmUpTest, TheComposersShadowIsBlurredBeforeAPageFirstPaints)
{
    const TaskPageWarmUp warmUp;
    ASSERT_SOON(warmUp.done());
    for (const QSize composer : {QSize(720, 120), QSize(560, 260)})
        EXPECT_TRUE(RoundedDropShadow::drawsWithoutBlur(TaskComposer::shadow, composer, qApp->devicePixelRatio()))
            << composer.width() << "x" << composer.height();
}

} // namespace
} // namespace taskpagetest
