#include <TarvoZezuzoz/tests/Views/CheckLog/CheckLogFixture.h>

#include <TarvoZezuzoz/Models/CheckLog/DemoChecks.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QProgressBar>

namespace checklogtest {
namespace {

using Status = CICheck::Status;

class DemoSheet : public CheckLogFixture {};

TEST_F(DemoSheet, LoadsTheSampleLogOnTheAppsClock)
{
    useTasks({reviewedTask()});
    const CheckLogRequest request{"T-7", "e2e"};
    state().operations().loadCheckLog(request);
    const auto sheet = sheetFor(request);
    EXPECT_EQ(sheet->size(), CheckLogSheet::fixedSize);
    EXPECT_TRUE(shows(*sheet, "CheckLogProgress"));
    EXPECT_FALSE(showsButton(*sheet, "checkLog.copy")) << "nothing to copy while loading";
    EXPECT_FALSE(button(*sheet, "checkLog.reload")->isEnabled());
    EXPECT_EQ(sheet->logView(), nullptr);

    clock.advance(TaskOperations::sampleLogDelay - 1ms);
    EXPECT_EQ(sheet->logView(), nullptr);
    clock.advance(1ms);
    ASSERT_NE(sheet->logView(), nullptr);
    const CheckLog sample = DemoChecks::sampleLog("e2e", true);
    EXPECT_EQ(sheet->logView()->lines(), CheckLogLines::parse(QString::fromStdString(sample.text)));
    EXPECT_FALSE(shows(*sheet, "CheckLogProgress"));
    EXPECT_TRUE(showsButton(*sheet, "checkLog.copy"));
    EXPECT_TRUE(button(*sheet, "checkLog.reload")->isEnabled());
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("CheckLogFailedStep"))->text(), QString::fromStdString(*sample.failedStep));

    button(*sheet, "checkLog.reload")->click();
    EXPECT_EQ(sheet->logView(), nullptr) << "a reload shows the loading state again";
    EXPECT_FALSE(button(*sheet, "checkLog.reload")->isEnabled());
    clock.advance(TaskOperations::sampleLogDelay);
    EXPECT_NE(sheet->logView(), nullptr);
}

TEST_F(DemoSheet, HeaderNamesTheCheckAndHowItEnded)
{
    useTasks({reviewedTask()});
    const auto sheet = sheetFor({"T-7", "e2e"});
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("CheckLogTitle"))->text(), QStringLiteral("e2e"));
    EXPECT_EQ(subtitle(*sheet), QStringLiteral("T-7 · #42 · Failed after 1m 12s"));
}

struct OfferRow {
    const char* name;
    std::string taskID;
    std::string check;
    std::optional<std::string> link;
    bool rerunShown;
    bool rerunEnabled;
    bool linkShown;
    QString subtitle;
};

class Offers : public CheckLogFixture, public ::testing::WithParamInterface<OfferRow> {};

TEST_P(Offers, ReRunAndTheLinkOnlyForACheckThatResolves)
{
    ZezuzozTask task = reviewedTask("T-7", GetParam().link);
    task.pr->checks.push_back(ciCheck("deploy", Status::running));
    useTasks({task, reviewedTask("T-8")});
    const auto sheet = sheetFor({GetParam().taskID, GetParam().check});
    EXPECT_EQ(showsButton(*sheet, "checkLog.rerun"), GetParam().rerunShown);
    EXPECT_EQ(button(*sheet, "checkLog.rerun")->isEnabled(), GetParam().rerunEnabled);
    EXPECT_EQ(showsButton(*sheet, "checkLog.openPage"), GetParam().linkShown);
    EXPECT_EQ(subtitle(*sheet), GetParam().subtitle);
    EXPECT_TRUE(showsButton(*sheet, "checkLog.reload"));
    EXPECT_TRUE(showsButton(*sheet, "checkLog.done"));
}

INSTANTIATE_TEST_SUITE_P(CheckLogSheet, Offers,
    ::testing::Values(
        OfferRow{"FailedCheck", "T-7", "e2e", "https://github.com/acme/web/pull/42", true, true, true,
                 QStringLiteral("T-7 · #42 · Failed after 1m 12s")},
        OfferRow{"RunningCheckCannotRerun", "T-7", "deploy", "https://github.com/acme/web/pull/42", true, false, true,
                 QStringLiteral("T-7 · #42 · Running")},
        OfferRow{"NoPullRequestLinkNoPage", "T-7", "e2e", std::nullopt, true, true, false,
                 QStringLiteral("T-7 · #42 · Failed after 1m 12s")},
        OfferRow{"UnknownCheck", "T-7", "E2E", "https://github.com/acme/web/pull/42", false, false, false,
                 QStringLiteral("T-7 · #42 · Queued")},
        OfferRow{"UnknownTask", "B-9", "e2e", "https://github.com/acme/web/pull/42", false, false, false,
                 QStringLiteral("B-9 · #0 · Queued")}),
    [](const auto& info) { return info.param.name; });

TEST_F(DemoSheet, AnUnknownTaskNeverReRunsAnotherTasksCheck)
{
    useTasks({reviewedTask("T-8")});
    const auto sheet = sheetFor({"B-9", "e2e"});
    button(*sheet, "checkLog.rerun")->click();
    clock.advance(TaskOperations::demoChecksDelay);
    EXPECT_EQ(toastText(), "");
    EXPECT_EQ(state().taskSource().task("T-8")->pr->checks[1].status, Status::failed) << "the other task's check is left alone";
    EXPECT_TRUE(sheet->isVisible());
}

TEST_F(DemoSheet, ReRunRunsTheCheckAndClosesTheSheet)
{
    useTasks({reviewedTask()});
    const auto sheet = sheetFor({"T-7", "e2e"});
    button(*sheet, "checkLog.rerun")->click();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(state().taskSource().task("T-7")->pr->checks[1].status, Status::running);
    EXPECT_EQ(toastText(), "Running e2e again on #42");
}

TEST_F(DemoSheet, CopyPutsTheWholeLogOnTheClipboard)
{
    useTasks({reviewedTask()});
    const CheckLogRequest request{"T-7", "e2e"};
    state().operations().loadCheckLog(request);
    clock.advance(TaskOperations::sampleLogDelay);
    const auto sheet = sheetFor(request);
    QGuiApplication::clipboard()->clear();
    button(*sheet, "checkLog.copy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromStdString(DemoChecks::sampleLog("e2e", true).text));
    EXPECT_EQ(toastText(), "Copied e2e's log");
}

TEST_F(DemoSheet, OpenOnGitHubOpensTheChecksPage)
{
    useTasks({reviewedTask()});
    const auto sheet = sheetFor({"T-7", "e2e"});
    button(*sheet, "checkLog.openPage")->click();
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QStringLiteral("https://github.com/acme/web/pull/42/checks"))});
}

TEST_F(DemoSheet, TheWindowPresentsTheSheetAndReturnClosesIt)
{
    useTasks({reviewedTask()});
    window();
    state().operations().showCheckLog("T-7", "e2e");
    auto* sheet = qobject_cast<CheckLogSheet*>(window().sheets().checkLog());
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->request(), (CheckLogRequest{"T-7", "e2e"}));
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    clock.advance(TaskOperations::sampleLogDelay);
    QTest::keyClick(sheet, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return !state().sheets().checkLogShown().has_value(); })) << "closing the sheet clears the request";
    EXPECT_TRUE(std::holds_alternative<CheckLog>(state().operations().checkLog({"T-7", "e2e"}))) << "the loaded log stays";
}

} // namespace
} // namespace checklogtest
