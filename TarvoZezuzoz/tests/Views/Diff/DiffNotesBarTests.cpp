// The review bar over the task's draft: which of its three layouts shows, its counts and texts,
// "Discard", and "Submit review" reaching the factory as exactly one review message, with the draft
// emptied only once the review went out.

#include <TarvoZezuzoz/tests/Views/Diff/DiffNotesFixture.h>

#include <QSignalSpy>

namespace diffnotestest {
namespace {

class Bar : public DiffNotesFixture {
protected:
    std::unique_ptr<ReviewBar> bar(std::string task = taskID)
    {
        auto made = std::make_unique<ReviewBar>(state(), std::move(task));
        made->resize(900, ReviewBar::barHeight);
        made->show();
        return made;
    }

    static DiffCommit commit(std::string sha)
    {
        return DiffCommit(std::move(sha), "Tidy", std::nullopt, "ada", {}, 1, 1, 1, false);
    }
};

TEST_F(Bar, CountsFollowTheDraft)
{
    useReviewTask();
    const auto shown = bar();
    EXPECT_EQ(shown->layoutShown(), DiffNotes::BarLayout::hint);
    EXPECT_TRUE(shown->hintText().startsWith(QStringLiteral("Click a line number to comment on it")));

    draft()->add(reviewNote("src/a.ts", 1, 1, "one"));
    EXPECT_EQ(shown->layoutShown(), DiffNotes::BarLayout::draftControls);
    EXPECT_EQ(shown->countText(), QStringLiteral("1 pending"));
    EXPECT_EQ(shown->filesText(), QStringLiteral("in 1 file"));
    draft()->add(reviewNote("src/a.ts", 4, 4, "two"));
    draft()->add(reviewNote("src/b.ts", 2, 2, "three"));
    EXPECT_EQ(shown->countText(), QStringLiteral("3 pending"));
    EXPECT_EQ(shown->filesText(), QStringLiteral("in 2 files"));
    EXPECT_EQ(shown->summaryField().placeholderText(), QStringLiteral("Summary for Ada (optional)"));
    EXPECT_TRUE(shown->submitButton().isEnabled());
    EXPECT_EQ(shown->submitButton().toolTip(), QStringLiteral("Post the comments and send them to Ada as one change request"));
}

TEST_F(Bar, TheSummaryFieldEditsTheDraftBothWays)
{
    useReviewTask();
    draft()->add(reviewNote("src/a.ts", 1, 1, "one"));
    const auto shown = bar();
    QTest::keyClicks(&shown->summaryField(), QStringLiteral("Mostly fine"));
    EXPECT_EQ(draft()->summary(), "Mostly fine");
    draft()->setSummary("From elsewhere");
    EXPECT_EQ(shown->summaryField().text(), QStringLiteral("From elsewhere"));
}

TEST_F(Bar, DiscardEmptiesNotesAndSummaryAtOnce)
{
    useReviewTask();
    draft()->add(reviewNote("src/a.ts", 1, 1, "one"));
    draft()->setSummary("Looks fine");
    const auto shown = bar();
    shown->discardButton().click();
    EXPECT_TRUE(draft()->notes().empty());
    EXPECT_TRUE(draft()->summary().empty());
    EXPECT_EQ(shown->layoutShown(), DiffNotes::BarLayout::hint);
}

TEST_F(Bar, APickedCommitShowsTheReadOnlyNoticeWhateverTheDraftHolds)
{
    useReviewTask();
    const auto shown = bar();
    QSignalSpy allChanges(shown.get(), &ReviewBar::allChangesRequested);
    shown->setPickedCommit(commit("abc1234def"));
    EXPECT_EQ(shown->layoutShown(), DiffNotes::BarLayout::commitNotice);
    EXPECT_EQ(shown->noticeText(), QStringLiteral("Viewing abc1234 on its own, read-only. Comments go on All changes."));
    draft()->add(reviewNote("src/a.ts", 1, 1, "one"));
    draft()->add(reviewNote("src/a.ts", 2, 2, "two"));
    EXPECT_EQ(shown->layoutShown(), DiffNotes::BarLayout::commitNotice);
    EXPECT_EQ(shown->noticeText(),
              QStringLiteral("Viewing abc1234 on its own, read-only. Comments go on All changes, where 2 pending wait."));
    shown->allChangesButton().click();
    EXPECT_EQ(allChanges.count(), 1);
    shown->setPickedCommit(std::nullopt);
    EXPECT_EQ(shown->layoutShown(), DiffNotes::BarLayout::draftControls);
    EXPECT_EQ(draft()->notes().size(), 2u);
}

TEST_F(Bar, ATaskNothingWorksOnCannotTakeAReview)
{
    auto idle = statetest::sampleTask(taskID, TaskState::merged);
    idle.agent.reset();
    useTasks({idle});
    draft()->add(reviewNote("src/a.ts", 1, 1, "one"));
    const auto shown = bar();
    EXPECT_EQ(shown->summaryField().placeholderText(), QStringLiteral("Summary for the agent (optional)"));
    EXPECT_FALSE(shown->submitButton().isEnabled());
    EXPECT_EQ(shown->submitButton().toolTip(), QStringLiteral("Nothing's working on T-7 to take a review"));
    EXPECT_FALSE(shown->submit());
    EXPECT_EQ(draft()->notes().size(), 1u);
}

TEST_F(Bar, TheBarShowsOnlyWhileItsTaskExists)
{
    useReviewTask();
    const auto shown = bar("T-8");
    EXPECT_FALSE(shown->isVisible());
    auto arriving = statetest::sampleTask("T-8", TaskState::building);
    useTasks({arriving});
    EXPECT_TRUE(shown->isVisible());
    useTasks({});
    EXPECT_FALSE(shown->isVisible());
}

// Signed in, the comments and the trimmed summary leave as one "task.review" message, exactly so;
// only then is the draft emptied and the bar back to its hint.
TEST_F(Bar, SubmitSendsExactlyTheReviewAndThenEmptiesTheDraft)
{
    goLiveWithReviewTask();
    auto first = reviewNote("src/a.ts", 21, 22, "Guard the null case");
    first.snippet = "+came\n+also";
    draft("t1")->add(first);
    auto second = reviewNote("src/b.ts", 11, 11, "Why remove this?");
    second.side = Wire::DiffSide::old;
    second.snippet = "-gone";
    draft("t1")->add(second);
    const auto shown = bar("t1");
    QTest::keyClicks(&shown->summaryField(), QStringLiteral("  Close, two things  "));
    ASSERT_TRUE(shown->submitButton().isEnabled());
    shown->submitButton().click();
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.review","id":"t1","notes":[)"
                                           R"({"path":"src/a.ts","start":21,"end":22,"side":"new","snippet":"+came\n+also","text":"Guard the null case"},)"
                                           R"({"path":"src/b.ts","start":11,"end":11,"side":"old","snippet":"-gone","text":"Why remove this?"}],)"
                                           R"("summary":"Close, two things"})"));
    EXPECT_TRUE(draft("t1")->notes().empty());
    EXPECT_TRUE(draft("t1")->summary().empty());
    EXPECT_EQ(shown->layoutShown(), DiffNotes::BarLayout::hint);
    EXPECT_EQ(toastText(), "Review sent: 2 comments");
}

TEST_F(Bar, ASummaryOfOnlyWhiteSpaceIsSentAsNone)
{
    goLiveWithReviewTask();
    draft("t1")->add(reviewNote("src/a.ts", 21, 21, "x"));
    draft("t1")->setSummary(" \n\t ");
    const auto shown = bar("t1");
    shown->submitButton().click();
    EXPECT_EQ(sentOne(), statetest::parsed(R"({"type":"task.review","id":"t1","notes":[)"
                                           R"({"path":"src/a.ts","start":21,"end":21,"side":"new","snippet":"+came","text":"x"}]})"));
}

// Offline the review is refused: nothing is sent and everything typed stays in the bar.
TEST_F(Bar, ARefusedReviewKeepsEverythingTyped)
{
    goLiveWithReviewTask();
    draft("t1")->add(reviewNote("src/a.ts", 21, 21, "Keep me"));
    const auto shown = bar("t1");
    QTest::keyClicks(&shown->summaryField(), QStringLiteral("And me"));
    dropConnection();
    shown->submitButton().click();
    EXPECT_EQ(toastText(), "You're offline: not sent");
    ASSERT_EQ(draft("t1")->notes().size(), 1u);
    EXPECT_EQ(draft("t1")->notes().front().note.text, "Keep me");
    EXPECT_EQ(draft("t1")->summary(), "And me");
    EXPECT_EQ(shown->layoutShown(), DiffNotes::BarLayout::draftControls);
    EXPECT_EQ(shown->summaryField().text(), QStringLiteral("And me"));
}

// The draft belongs to the task, not to the screen: a bar made again shows what the last one held.
TEST_F(Bar, ANewBarShowsTheDraftTheOldOneLeft)
{
    useReviewTask();
    {
        const auto before = bar();
        draft()->add(reviewNote("src/a.ts", 1, 1, "one"));
        QTest::keyClicks(&before->summaryField(), QStringLiteral("Kept"));
    }
    const auto after = bar();
    EXPECT_EQ(after->countText(), QStringLiteral("1 pending"));
    EXPECT_EQ(after->summaryField().text(), QStringLiteral("Kept"));
}

} // namespace
} // namespace diffnotestest
