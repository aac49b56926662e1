// The inspector taking a burst of updates of its task while a person holds something in it: the reply
// typed in the question block, the scroll position, the open request-review sheet (whose Send must
// reach the state after the update), in demo mode and from the fake factory.

#include "InspectorFixture.h"

#include <TarvoZezuzoz/Views/TaskParts/QuestionBlock.h>
#include <TarvoZezuzoz/Views/TaskParts/RequestReviewSheet.h>
#include <TarvoZezuzoz/Views/TaskParts/ReviewActions.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

using namespace inspectortest;

ZezuzozTask inspectedAsking(std::string id, std::string title)
{
    ZezuzozTask task = sampleTask(std::move(id), TaskState::building);
    task.title = std::move(title);
    task.agent = ZezuzozData::agents().front();
    task.question = "Keep the old table?";
    task.brief = std::string(40, 'x') + "\n\nA long brief.\n\nWith many paragraphs.\n\nSo that the middle scrolls.";
    task.plan = {planStep("Add the table"), planStep("Wire the form"), planStep("Move the data")};
    return task;
}

class InspectorInPlace : public InspectorFixture {
protected:
    // The inspector in a window of its own, as the app shows it: sheets belong to the window.
    TaskInspector& openInWindow(const std::string& id, int height = 420)
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(380, height);
        m_inspector = new TaskInspector(state(), id, m_window.get());
        m_inspector->resize(380, height);
        m_window->show();
        settleLayout();
        return *m_inspector;
    }

    QLineEdit* replyField() { return m_inspector->findChild<QuestionBlock*>()->findChild<QLineEdit*>(); }
    QScrollBar* middleBar() { return m_inspector->findChild<QScrollArea*>(QStringLiteral("inspector.middle"))->verticalScrollBar(); }

    std::unique_ptr<QWidget> m_window;
    TaskInspector* m_inspector = nullptr;
};

TEST_F(InspectorInPlace, ABurstOfUpdatesKeepsTheTypedReplyTheScrollAndTheBlocks)
{
    struct Source {
        const char* name;
        bool live;
    };
    for (const Source source : {Source{"demo", false}, Source{"fake factory", true}}) {
        SCOPED_TRACE(source.name);
        std::function<void(int)> update;
        std::string id;
        std::optional<livetest::FakeSocket> socket;
        if (!source.live) {
            id = "INS-1";
            useTasks({inspectedAsking(id, "Passkeys")});
            update = [&](int round) { useTasks({inspectedAsking(id, "Passkeys, round " + std::to_string(round))}); };
        } else {
            Wire::Task task = livetest::task("t1", "g1", "Passkeys");
            task.state = Wire::TaskState::building;
            task.question = Wire::Question{.text = "Keep the old table?"};
            task.brief = inspectedAsking("x", "").brief;
            Wire::ServerToClientSnapshot first = livetest::snapshot();
            first.tasks = {task};
            socket.emplace(live(first));
            id = "t1";
            update = [&, task](int round) mutable {
                task.title = "Passkeys, round " + std::to_string(round);
                deliver(*socket, Wire::ServerToClientTaskUpdated{task}, [&] { return state().taskSource().task("t1")->title == task.title; });
            };
        }
        TaskInspector& inspector = openInWindow(id, 300);
        QPointer<QuestionBlock> question = inspector.findChild<QuestionBlock*>();
        ASSERT_TRUE(question);
        replyField()->setFocus();
        QTest::keyClicks(replyField(), "yes, keep it");
        middleBar()->setValue(middleBar()->maximum() / 2);
        const int scrolled = middleBar()->value();
        for (int round = 1; round <= 5; ++round) {
            update(round);
            settleLayout();
        }
        ASSERT_TRUE(question) << "the question block was kept";
        EXPECT_EQ(inspector.findChild<QuestionBlock*>(), question.data());
        EXPECT_EQ(replyField()->text(), QStringLiteral("yes, keep it"));
        EXPECT_EQ(middleBar()->value(), scrolled);
        EXPECT_EQ(labelTexts(inspector, QStringLiteral("inspector.title")), QStringList{QStringLiteral("Passkeys, round 5")});
        m_window.reset();
        settleLayout();
    }
}

TEST_F(InspectorInPlace, TheRequestReviewSheetSendsAfterAnUpdateOfTheTask)
{
    ZezuzozTask task = sampleTask("REV-1", TaskState::reviewing, "Billing v2");
    task.pr = PullRequest{.number = 42};
    task.autoReview = AutoReview{};
    task.autoReview->maxRounds = 3;
    task.autoReview->rounds = {ReviewRound{1, ReviewRound::Verdict::passed, 0, "now", std::nullopt, std::nullopt, std::nullopt}};
    useTasks({task});
    TaskInspector& inspector = openInWindow("REV-1", 900);
    auto* actions = inspector.findChild<ReviewActions*>();
    ASSERT_NE(actions, nullptr);
    QPointer<RequestReviewSheet> sheet = actions->openRequestReview();
    ASSERT_TRUE(sheet);
    QTest::keyClicks(&sheet->field(), "error paths");
    for (const char* title : {"Billing v2, renamed", "Billing v2, again", "Billing v2, at last"}) {
        task.title = title;
        useTasks({task});
        settleLayout();
    }
    ASSERT_TRUE(sheet) << "the sheet stays open through the updates";
    EXPECT_EQ(sheet->focusText(), QStringLiteral("error paths"));
    click(&sheet->sendButton());
    settleLayout();
    EXPECT_EQ_SOON(taskNamed("REV-1").autoReview->rounds.back().focus, "error paths");
    EXPECT_SOON(!(sheet && sheet->isVisible()));
}

} // namespace
