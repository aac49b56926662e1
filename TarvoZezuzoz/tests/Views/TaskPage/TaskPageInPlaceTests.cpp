// The task page taking a burst of updates while a person holds something in it: the reply typed in
// the question block, a section the person opened and the sections that did not change stay, in
// demo mode and from the fake factory; a page opened before signing in follows the client signed in
// later; and its age of the last change goes on ageing.

#include <TarvoZezuzoz/Views/TaskParts/QuestionBlock.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskSections.h>
#include <TarvoZezuzoz/tests/Views/TaskPage/TaskPageFixture.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <array>

namespace taskpagetest {
namespace {

namespace fake = tarvo::fake;

class TaskPageInPlace : public TaskPageFixture {
protected:
    struct Source {
        const char* name;
        bool live;
    };
    static constexpr std::array sources{Source{"demo", false}, Source{"fake factory", true}};

    struct Updated {
        std::string id;
        // Renames the task "Passkeys, round N", shapes it for the round and returns once the state has it.
        std::function<void(int)> update;
    };
    // A building task from the source, a sample task in demo mode and the factory's first task signed
    // in, shaped for round 0 by `demo` or `wire`.
    Updated buildingTask(Source source, std::function<void(ZezuzozTask&, int)> demo, std::function<void(Wire::Task&, int)> wire)
    {
        if (!source.live) {
            const auto inRound = [demo](int round) {
                ZezuzozTask task = statetest::sampleTask("A-1", TaskState::building);
                task.title = "Passkeys, round " + std::to_string(round);
                demo(task, round);
                return task;
            };
            useTasks({inRound(0)});
            return {"A-1", [this, inRound](int round) { useTasks({inRound(round)}); }};
        }
        Wire::ServerToClientSnapshot first = livetest::snapshot();
        first.tasks[0].state = Wire::TaskState::building;
        wire(first.tasks[0], 0);
        goLiveWith(first);
        return {"t1", [this, wire, task = first.tasks[0]](int round) mutable {
                    task.title = "Passkeys, round " + std::to_string(round);
                    wire(task, round);
                    reply(Wire::ServerToClientTaskUpdated{task}, [&] { return state().taskSource().task("t1")->title == task.title; });
                }};
    }
};

TEST_F(TaskPageInPlace, ABurstOfUpdatesKeepsTheTypedReplyAndTheSectionsThatStayed)
{
    for (const Source source : sources) {
        SCOPED_TRACE(source.name);
        const auto [id, update] = buildingTask(
            source,
            [](ZezuzozTask& task, int round) {
                task.question = "Keep the old table?";
                task.plan = {statetest::planStep("Add the table"), statetest::planStep("Wire the form")};
                task.liveLog = "Running step " + std::to_string(round);
                if (round > 2)
                    task.viewers = {ZezuzozData::agents().front()};
            },
            [](Wire::Task& task, int round) {
                task.question = Wire::Question{.text = "Keep the old table?"};
                task.liveLog = "Running step " + std::to_string(round);
            });
        TaskFocusView& shown = open(id);
        QPointer<QuestionBlock> question = shown.findChild<QuestionBlock*>();
        ASSERT_TRUE(question);
        QPointer<QWidget> timeline = shown.mainColumn()->sectionView(TaskPageSection::timeline);
        auto* field = question->findChild<QLineEdit*>();
        field->setFocus();
        QTest::keyClicks(field, "yes, keep it");
        for (int round = 1; round <= 5; ++round) {
            update(round);
            settle();
        }
        ASSERT_TRUE(question) << "the question block was kept";
        EXPECT_EQ(shown.findChild<QuestionBlock*>(), question.data());
        EXPECT_EQ(question->findChild<QLineEdit*>()->text(), QStringLiteral("yes, keep it"));
        EXPECT_TRUE(timeline) << "a section whose data stayed is the same section";
        QStringList logs;
        for (const QLabel* label : shown.findChildren<QLabel*>(QStringLiteral("taskPage.liveLog")))
            logs.append(label->text());
        EXPECT_EQ(logs, QStringList{QStringLiteral("Running step 5")});
        closePage();
    }
}

// A building task's brief starts folded; the person's open stays through the task's updates and on a
// new page of the task, signed in as in demo mode.
TEST_F(TaskPageInPlace, AnOpenedSectionStaysOpenThroughUpdatesAndOnANewPage)
{
    for (const Source source : sources) {
        SCOPED_TRACE(source.name);
        const auto [id, update] = buildingTask(
            source, [](ZezuzozTask& task, int) { task.brief = "Let people sign in with a passkey."; },
            [](Wire::Task& task, int) { task.brief = "Let people sign in with a passkey."; });
        open(id);
        const auto brief = [this] { return qobject_cast<FoldableSection*>(page().mainColumn()->sectionView(TaskPageSection::brief)); };
        ASSERT_TRUE(brief() && brief()->folded());
        QTest::mouseClick(brief()->header(), Qt::LeftButton);
        for (int round = 1; round <= 3; ++round) {
            update(round);
            settle();
        }
        ASSERT_TRUE(brief());
        EXPECT_FALSE(brief()->folded()) << "the updates kept the brief open";
        open(id);
        ASSERT_TRUE(brief());
        EXPECT_FALSE(brief()->folded()) << "a new page of the task opens with the brief open";
        closePage();
    }
}

class TaskPageClient : public TaskPageFixture {
protected:
    static std::string diffOf(const std::string& path)
    {
        return "diff --git a/" + path + " b/" + path + "\n--- a/" + path + "\n+++ b/" + path + "\n@@ -1,2 +1,2 @@\n keep\n-old\n+new\n";
    }
};

TEST_F(TaskPageClient, APageOpenedBeforeSigningInFollowsTheClientSignedInLater)
{
    factory.route("GET", "/api/tasks/t1/diff", fake::Reply::text(200, diffOf("a")));
    factory.route("GET", "/api/tasks/t1/commits",
                  fake::Reply::json(200, R"([{"sha":"abc1234567","subject":"Fix","author":"ada","at":1700000000000,"added":1,"removed":1,)"
                                         R"("files":[{"path":"a","added":1,"removed":1}],"patch":"","truncated":false}])"));
    TaskFocusView& shown = open("t1");
    auto first = livetest::snapshot();
    first.tasks[0].state = Wire::TaskState::reviewing;
    first.tasks[0].diff = Wire::Diff{1, 1, {"a"}};
    goLiveWith(first);
    // The commits are asked for once the diff came in, which only a page following the client sees.
    ASSERT_TRUE(livetest::waitUntil([&] {
        settle();
        return shown.commitCount() == 1;
    }));
    settle();
    EXPECT_EQ_SOON(tab(TaskPageTab::diff).badgeText(), QStringLiteral("1 file · 1 commit +1 \u22121"));
}

// The page's age of the last change is true as time goes by, not only when the task last changed.
TEST_F(TaskPageClient, TheUpdatedAgeTicksOnWhileThePageIsOpen)
{
    auto first = livetest::snapshot();
    first.tasks[0].updatedAt = std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(wallClock.time_since_epoch()).count());
    goLiveWith(first);
    open("t1");
    const auto updated = [&] { return page().findChild<QLabel*>(QStringLiteral("taskPage.updated"))->text(); };
    EXPECT_EQ(updated(), QStringLiteral("Updated just now"));
    wallClock += std::chrono::minutes(10);
    ASSERT_TRUE(timers->fire("ages"));
    EXPECT_EQ_SOON(updated(), QStringLiteral("Updated 10m ago"));
}

} // namespace
} // namespace taskpagetest
