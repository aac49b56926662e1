#include <TarvoZezuzoz/tests/Views/Proofs/ProofsFixture.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

namespace prooftest {
namespace {

ZezuzozTask taskWithChecks(std::vector<Wire::TaskNotRun> notRunChecks, std::vector<CICheck> ran = {})
{
    ZezuzozTask task = statetest::sampleTask("A-1", TaskState::reviewing, "Billing v2");
    task.checksNotRun = std::move(notRunChecks);
    if (!ran.empty()) {
        task.pr = PullRequest{};
        task.pr->number = 42;
        task.pr->state = PullRequest::State::open;
        task.pr->link = "https://github.com/acme/web/pull/42";
        task.pr->checks = std::move(ran);
    }
    return task;
}

class Checks : public ProofsFixture {
protected:
    ChecksSection& section(const std::string& id = "A-1")
    {
        if (!m_section)
            m_section = std::make_unique<ChecksSection>(state(), id);
        return shown(m_section);
    }

    QPushButton* waiveButton() { return section().findChild<QPushButton*>(QStringLiteral("notRun.waive")); }

    std::unique_ptr<ChecksSection> m_section;
};

TEST_F(Checks, ListsRanAndNotRunChecksWithTheSummaryAndTheAutoMergeNote)
{
    Wire::TaskNotRun covered = notRun("swift test", Wire::NotRunStatus::covered);
    covered.cover = "mac-tests";
    covered.url = "https://github.com/acme/web/actions/runs/7";
    useTasks({taskWithChecks({notRun("xcodebuild test", Wire::NotRunStatus::open), covered},
                             {CICheck{"lint", CICheck::Status::passed}, CICheck{"e2e", CICheck::Status::failed},
                              CICheck{"unit", CICheck::Status::running}})});
    ChecksSection& view = section();
    EXPECT_EQ(shownTexts(view, QStringLiteral("checks.summary")), QStringList{QStringLiteral("2 passed · 1 not run here")});
    EXPECT_EQ(shownTexts(view, QStringLiteral("checks.ran.status")),
              (QStringList{QStringLiteral("Passed"), QStringLiteral("Failed"), QStringLiteral("Running")}));
    EXPECT_EQ(shownTexts(view, QStringLiteral("notRun.why")),
              (QStringList{QStringLiteral("Not run here: needs a Mac"), QStringLiteral("Proved by GitHub Actions: mac-tests")}));
    EXPECT_EQ(shownTexts(view, QStringLiteral("checks.autoMerge")),
              QStringList{QStringLiteral("Auto-merge waits until it's run on a machine that can, or waived with a note.")});
    std::vector<QUrl> opened;
    state().operations().openInBrowser = [&opened](const QUrl& address) { opened.push_back(address); };
    auto* viewRun = view.findChild<QAbstractButton*>(QStringLiteral("notRun.viewRun"));
    ASSERT_NE(viewRun, nullptr);
    QTest::mouseClick(viewRun, Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("https://github.com/acme/web/actions/runs/7"))});
}

TEST_F(Checks, ABlankNoteCannotWaive)
{
    useTasks({taskWithChecks({notRun("xcodebuild test", Wire::NotRunStatus::open)})});
    ASSERT_NE(waiveButton(), nullptr);
    QTest::mouseClick(waiveButton(), Qt::LeftButton);
    WaiveCheckSheet* sheet = section().sheet();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(&sheet->field(), "  ");
    EXPECT_FALSE(sheet->waiveButton().isEnabled());
    QTest::keyClick(&sheet->field(), Qt::Key_Return);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(taskNamed("A-1").checksNotRun[0].status, Wire::NotRunStatus::open);
    sheet->reject();
    settle();
}

TEST_F(Checks, DemoWaiverTurnsTheRowWaivedByYou)
{
    useTasks({taskWithChecks({notRun("xcodebuild test", Wire::NotRunStatus::open), notRun("pod lint", Wire::NotRunStatus::open)})});
    EXPECT_EQ(shownTexts(section(), QStringLiteral("checks.autoMerge")),
              QStringList{QStringLiteral("Auto-merge waits until they're run on a machine that can, or waived with a note.")});
    QTest::mouseClick(waiveButton(), Qt::LeftButton);
    WaiveCheckSheet* sheet = section().sheet();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(&sheet->field(), "CI runs it on every PR ");
    QTest::keyClick(&sheet->field(), Qt::Key_Return);
    settle();
    EXPECT_EQ_SOON(section().sheet(), nullptr);
    EXPECT_EQ_SOON(shownTexts(section(), QStringLiteral("notRun.waiver")), QStringList{QStringLiteral("Waived by you: CI runs it on every PR")});
    EXPECT_EQ_SOON(shownTexts(section(), QStringLiteral("notRun.waived")), QStringList{QStringLiteral("Waived")});
    EXPECT_EQ_SOON(shownTexts(section(), QStringLiteral("checks.autoMerge")), QStringList{QStringLiteral("Auto-merge waits until it's run on a machine that can, or waived with a note.")});
}

TEST_F(Checks, LiveWaiverSendsTheCommandAndNoteAndOfflineKeepsTheSheet)
{
    auto first = livetest::snapshot();
    Wire::TaskNotRun open = notRun("xcodebuild test", Wire::NotRunStatus::open);
    first.tasks[0].checksNotRun = std::vector<Wire::TaskNotRun>{open};
    goLiveWith(first);
    section("t1");
    ASSERT_NE(waiveButton(), nullptr);
    QTest::mouseClick(waiveButton(), Qt::LeftButton);
    WaiveCheckSheet* sheet = section().sheet();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(&sheet->field(), "CI runs it");
    dropConnection();
    QTest::mouseClick(&sheet->waiveButton(), Qt::LeftButton);
    EXPECT_EQ(toastText(), "You're offline: not sent");
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->field().toPlainText(), QStringLiteral("CI runs it"));
    sheet->reject();
    settle();
}

TEST_F(Checks, LiveWaiverSendsExactly)
{
    auto first = livetest::snapshot();
    first.tasks[0].checksNotRun = std::vector<Wire::TaskNotRun>{notRun("xcodebuild test", Wire::NotRunStatus::open)};
    goLiveWith(first);
    section("t1");
    QTest::mouseClick(waiveButton(), Qt::LeftButton);
    WaiveCheckSheet* sheet = section().sheet();
    ASSERT_NE(sheet, nullptr);
    QTest::keyClicks(&sheet->field(), "CI runs it");
    QTest::mouseClick(&sheet->waiveButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.waiveCheck","id":"t1","command":"xcodebuild test","note":"CI runs it"})"));
    EXPECT_EQ_SOON(section().sheet(), nullptr);
}

TEST_F(Checks, Renders)
{
    Wire::TaskNotRun waived = notRun("pod lib lint", Wire::NotRunStatus::waived);
    waived.by = "ana";
    waived.note = "The pod is not published from this repo";
    Wire::TaskNotRun failed = notRun("swift test", Wire::NotRunStatus::failed);
    failed.cover = "mac-tests";
    failed.url = "https://github.com/acme/web/actions/runs/9";
    Wire::TaskNotRun open = notRun("xcodebuild test", Wire::NotRunStatus::open);
    open.machine = "ana-laptop";
    useTasks({taskWithChecks({open, waived, failed}, {CICheck{"lint", CICheck::Status::passed}, CICheck{"e2e", CICheck::Status::failed}})});
    EXPECT_TRUE(renderTask<ChecksSection>(QStringLiteral("proofs-checks"), "A-1", 620));
}

} // namespace
} // namespace prooftest
