// The review screen signed in to the fake factory: the task's current change set loads, shows as
// loading, empty or failed with Retry, a picked commit's files load on their own, and a change set
// other than the current one never shows as current.

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Views/Diff/ReviewThreadCard.h>
#include <TarvoZezuzoz/Views/Diff/ThreadFolds.h>
#include <TarvoZezuzoz/tests/Views/Diff/DiffScreenFixture.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <atomic>

namespace diffscreentest {
namespace {

class DiffScreenLive : public DiffScreenFixture {
protected:
    // Clicks "Retry" on the failed page.
    void clickRetry()
    {
        auto* failed = view().findChild<EmptyStateView*>(QStringLiteral("diff.failed"));
        ASSERT_TRUE(failed);
        auto* button = failed->findChild<PrimaryButton*>();
        ASSERT_TRUE(button);
        EXPECT_EQ(button->text(), QStringLiteral("Retry"));
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

TEST_F(DiffScreenLive, TheCurrentChangeSetShowsLoadingThenItsFilesTreeAndCommits)
{
    factory.route("GET", "/api/tasks/t1/diff", fake::Reply::text(200, diffOf("a.txt") + diffOf("lib/b.txt")));
    factory.route("GET", "/api/tasks/t1/commits", fake::Reply::json(200, twoCommits));
    goLiveWith(withChanges(1));
    DiffView screen(state(), "t1");
    EXPECT_EQ(screen.status(), DiffView::Status::loading) << "nothing arrived yet";
    EXPECT_TRUE(screen.files().empty());
    screen.resize(1000, 700);
    screen.show();
    // The toolbar follows the loaded commits on the view's next refresh, which a loaded machine may
    // run a moment after they arrive.
    ASSERT_TRUE(waitFor([&] {
        return screen.status() == DiffView::Status::files && screen.commits().size() == 2
               && screen.toolbar()->commitCounterText() == QStringLiteral("2 commits");
    }));
    EXPECT_EQ(pathsOf(screen.files()), (std::vector<std::string>{"a.txt", "lib/b.txt"}));
    EXPECT_EQ(screen.selected(), "a.txt") << "the first file with hunks opens";
    EXPECT_EQ(pathsOf(screen.filesView()->files()), std::vector<std::string>{"a.txt"}) << "the file column shows the current file alone";
    EXPECT_TRUE(screen.fileTree()->isVisibleTo(&screen));
    EXPECT_EQ(screen.toolbar()->fileCountText(), "2 files");
    EXPECT_EQ(screen.toolbar()->totalsText(), QStringLiteral("+2 \u22122"));
    EXPECT_EQ(screen.toolbar()->commitCounterText(), "2 commits");
    EXPECT_FALSE(screen.toolbar()->threadsToggle()->isVisibleTo(&screen)) << "no pull request, no threads";
    EXPECT_EQ(requestsTo("/api/tasks/t1/threads"), 0);
    EXPECT_EQ(requestsTo("/api/tasks/t1/diff"), 1);
}

TEST_F(DiffScreenLive, AFailedLoadShowsRetryAndOneRetryAsksOnceMore)
{
    factory.route("GET", "/api/tasks/t1/diff", fake::Reply::text(500, "down"));
    factory.route("GET", "/api/tasks/t1/commits", fake::Reply::json(200, "[]"));
    goLiveWith(withChanges(1));
    open("t1");
    ASSERT_TRUE(waitFor([&] { return view().status() == DiffView::Status::failed; }));
    EXPECT_FALSE(view().fileTree()->isVisibleTo(&view()));
    settle();
    EXPECT_EQ_SOON(requestsTo("/api/tasks/t1/diff"), 1) << "a failed load waits for Retry";

    factory.route("GET", "/api/tasks/t1/diff", fake::Reply::text(200, diffOf("a.txt")));
    clickRetry();
    ASSERT_TRUE(waitFor([&] { return view().status() == DiffView::Status::files; }));
    EXPECT_EQ(pathsOf(view().files()), std::vector<std::string>{"a.txt"});
    EXPECT_EQ(requestsTo("/api/tasks/t1/diff"), 2);
}

TEST_F(DiffScreenLive, AChangeSetReplacedWhileLoadingNeverShowsAsCurrent)
{
    std::atomic<int> asked = 0;
    factory.route("GET", "/api/tasks/t1/diff", [&asked](const fake::HttpRequest&) {
        return fake::Reply::text(200, diffOf(asked++ == 0 ? "old.txt" : "new.txt"));
    });
    factory.route("GET", "/api/tasks/t1/commits", fake::Reply::json(200, "[]"));
    goLiveWith(withChanges(1));
    DiffView screen(state(), "t1");
    std::vector<std::vector<std::string>> seen;
    QObject::connect(&screen, &DiffView::shownChanged, &screen, [&] { seen.push_back(pathsOf(screen.files())); });
    ASSERT_EQ(screen.status(), DiffView::Status::loading);
    // The new change set arrives before the first answer could.
    client().apply(Wire::ServerToClient{Wire::ServerToClientTaskUpdated{withChanges(2).tasks[0]}});
    ASSERT_EQ(state().taskSource().task("t1")->diffKey, keyFor(2));
    ASSERT_TRUE(waitFor([&] { return screen.status() == DiffView::Status::files; }));
    EXPECT_EQ(pathsOf(screen.files()), std::vector<std::string>{"new.txt"});
    ASSERT_TRUE(waitFor([&] { return asked == 2; }));
    settle();
    for (const auto& paths : seen)
        EXPECT_NE(paths, std::vector<std::string>{"old.txt"}) << "the replaced change set showed";
    EXPECT_EQ(pathsOf(screen.filesView()->files()), std::vector<std::string>{"new.txt"});
}

TEST_F(DiffScreenLive, AnEmptiedChangeSetShowsEmptyNotTheFilesBefore)
{
    factory.route("GET", "/api/tasks/t1/diff", fake::Reply::text(200, diffOf("a.txt")));
    factory.route("GET", "/api/tasks/t1/commits", fake::Reply::json(200, "[]"));
    goLiveWith(withChanges(1));
    open("t1");
    ASSERT_TRUE(waitFor([&] { return view().status() == DiffView::Status::files; }));
    factory.route("GET", "/api/tasks/t1/diff", fake::Reply::text(200, ""));
    client().apply(Wire::ServerToClient{Wire::ServerToClientTaskUpdated{withChanges(3).tasks[0]}});
    ASSERT_EQ(state().taskSource().task("t1")->diffKey, keyFor(3));
    EXPECT_TRUE(view().files().empty()) << "the change set before is not the current one, even before anything reloads";
    ASSERT_TRUE(waitFor([&] { return view().status() == DiffView::Status::empty; }));
    EXPECT_TRUE(view().files().empty());
    EXPECT_FALSE(view().fileTree()->isVisibleTo(&view()));
    EXPECT_EQ(view().toolbar()->fileCountText(), "0 files");
}

TEST_F(DiffScreenLive, APickedCommitLoadsItsOwnFilesAndAFailedOneOffersRetry)
{
    factory.route("GET", "/api/tasks/t1/diff", [](const fake::HttpRequest& request) {
        return fake::Reply::text(200, diffOf(request.query("commit") ? "only-in-commit.txt" : "a.txt"));
    });
    factory.route("GET", "/api/tasks/t1/commits", fake::Reply::json(200, twoCommits));
    goLiveWith(withChanges(1));
    open("t1");
    ASSERT_TRUE(waitFor([&] { return view().commits().size() == 2 && view().status() == DiffView::Status::files; }));
    factory.pushReply("GET", "/api/tasks/t1/diff", fake::Reply::text(502, "bad gateway"));
    QTest::mouseClick(view().toolbar()->nextButton(), Qt::LeftButton);
    EXPECT_EQ(view().commit(), "aaaa111122223333444455556666777788889999");
    EXPECT_TRUE(view().readOnly());
    EXPECT_EQ(view().status(), DiffView::Status::loading) << "never the whole diff while the commit's is on its way";
    EXPECT_TRUE(view().commitStrip()->isVisibleTo(&view()));
    EXPECT_EQ(view().commitStrip()->subjectText(), "First");
    ASSERT_TRUE(waitFor([&] { return view().status() == DiffView::Status::failed; }));
    clickRetry();
    ASSERT_TRUE(waitFor([&] { return view().status() == DiffView::Status::files; }));
    EXPECT_EQ(pathsOf(view().files()), std::vector<std::string>{"only-in-commit.txt"});
    EXPECT_EQ(view().toolbar()->commitCounterText(), "1/2");

    QTest::mouseClick(view().toolbar()->previousButton(), Qt::LeftButton);
    EXPECT_FALSE(view().commit());
    EXPECT_EQ(pathsOf(view().files()), std::vector<std::string>{"a.txt"});
    EXPECT_FALSE(view().commitStrip()->isVisibleTo(&view()));
}

TEST_F(DiffScreenLive, ThreadsAreAskedForOncePerChangeSetOnlyWithAPullRequest)
{
    factory.route("GET", "/api/tasks/t1/diff", fake::Reply::text(200, diffOf("a.txt")));
    factory.route("GET", "/api/tasks/t1/commits", fake::Reply::json(200, "[]"));
    factory.route("GET", "/api/tasks/t1/threads",
        fake::Reply::json(200, R"([{"id":"T1","path":"a.txt","line":2,"side":"new","resolved":false,"outdated":false,)"
                               R"("comments":[{"author":"ada","body":"Why new?","at":1}]},)"
                               R"({"id":"T2","path":"gone.txt","line":9,"side":"new","resolved":true,"outdated":false,)"
                               R"("comments":[{"author":"ada","body":"Old.","at":1}]}])"));
    goLiveWith(withChanges(1, true));
    open("t1");
    ASSERT_TRUE(waitFor([&] { return view().threads().size() == 2 && view().status() == DiffView::Status::files; }));
    settle();
    EXPECT_EQ(requestsTo("/api/tasks/t1/threads"), 1);
    QAbstractButton* toggle = view().toolbar()->threadsToggle();
    EXPECT_TRUE(toggle->isVisibleTo(&view()));
    EXPECT_EQ(toggle->toolTip(), "Hide the pull request's review threads (1 open)");
    ASSERT_EQ(view().threadsElsewhere().size(), 1u) << "a thread on a file the change set lacks shows above the files";
    EXPECT_EQ(view().threadsElsewhere()[0].id, "T2");
    auto* heading = view().findChild<QLabel*>(QStringLiteral("diff.threadsElsewhere.heading"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), QStringLiteral("Not on the lines shown"));
    EXPECT_TRUE(heading->isVisibleTo(&view()));
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(view().showThreads());
    EXPECT_TRUE(view().threadsElsewhere().empty());
    EXPECT_EQ(toggle->toolTip(), "Show the pull request's review threads (1 open)");
}

TEST_F(DiffScreenLive, AThreadFoldedByTheReaderStaysFoldedWhenItsThreadChangesOnALaterLoad)
{
    const auto threadsWith = [](const char* comments) {
        return fake::Reply::json(200, std::string(R"([{"id":"T1","path":"a.txt","line":2,"side":"new","resolved":false,"outdated":false,"comments":[)") +
                                          comments + "]}]");
    };
    factory.route("GET", "/api/tasks/t1/diff", fake::Reply::text(200, diffOf("a.txt")));
    factory.route("GET", "/api/tasks/t1/commits", fake::Reply::json(200, "[]"));
    factory.route("GET", "/api/tasks/t1/threads", threadsWith(R"({"author":"ada","body":"Why new?","at":1})"));
    goLiveWith(withChanges(1, true));
    open("t1");
    const auto shownCard = [&]() -> ReviewThreadCard* {
        for (ReviewThreadCard* card : view().findChildren<ReviewThreadCard*>())
            if (card->thread().id == "T1" && !card->isHidden())
                return card;
        return nullptr;
    };
    ASSERT_TRUE(waitFor([&] { settle(); return shownCard() != nullptr; }));
    ASSERT_SOON(shownCard()->isExpanded()) << "an open thread starts expanded";
    shownCard()->toggle();
    EXPECT_FALSE(shownCard()->isExpanded());
    QPointer<ReviewThreadCard> before = shownCard();
    // A new change set: the thread comes again with a reply, and its card is made anew.
    factory.route("GET", "/api/tasks/t1/threads",
                  threadsWith(R"({"author":"ada","body":"Why new?","at":1},{"author":"sam","body":"Because.","at":2})"));
    client().apply(Wire::ServerToClient{Wire::ServerToClientTaskUpdated{withChanges(2, true).tasks[0]}});
    ASSERT_TRUE(waitFor([&] {
        settle();
        ReviewThreadCard* card = shownCard();
        return card && card != before.data() && card->thread().comments.size() == 2;
    }));
    EXPECT_FALSE(shownCard()->isExpanded()) << "the reader's fold is the screen's, by thread id";
    EXPECT_TRUE(view().threadFolds().isToggled("T1"));
}

} // namespace
} // namespace diffscreentest
