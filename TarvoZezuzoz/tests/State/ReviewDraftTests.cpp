// A task's unsent review: the draft's own edits and what they tell views, the app state's map that
// keeps only drafts worth keeping, and a review the socket took and lost coming back into the draft.

#include <TarvoZezuzoz/Models/Diff/DiffReview.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <boost/json/serialize.hpp>

#include <QSignalSpy>

namespace statetest {
namespace {

Wire::ReviewNote reviewNote(std::string path, std::uint32_t line, std::string text, std::string snippet = "+ changed")
{
    Wire::ReviewNote note;
    note.path = std::move(path);
    note.start = line;
    note.end = line;
    note.snippet = std::move(snippet);
    note.text = std::move(text);
    return note;
}

std::vector<std::string> textsOf(const ReviewDraft& draft)
{
    std::vector<std::string> texts;
    for (const auto& each : draft.notes())
        texts.push_back(each.note.text);
    return texts;
}

TEST(ReviewDraftEdits, AddUpdateAndRemoveTouchOnlyTheirNote)
{
    ReviewDraft draft;
    EXPECT_TRUE(draft.notes().empty());
    EXPECT_TRUE(draft.summary().empty());
    EXPECT_TRUE(draft.paths().empty());
    EXPECT_TRUE(draft.isEmpty());

    const QUuid first = draft.add(reviewNote("src/a.ts", 4, "first"));
    const QUuid second = draft.add(reviewNote("src/a.ts", 4, "second"));
    const QUuid third = draft.add(reviewNote("src/b.ts", 9, "third"));
    EXPECT_NE(first, second);
    EXPECT_EQ(draft.paths(), (std::set<std::string>{"src/a.ts", "src/b.ts"}));

    draft.update(second, "second, edited");
    EXPECT_EQ(textsOf(draft), (std::vector<std::string>{"first", "second, edited", "third"}));
    EXPECT_EQ(draft.notes()[1].id, second);
    EXPECT_EQ(draft.notes()[1].note.path, "src/a.ts");
    draft.update(second, "");
    EXPECT_EQ(draft.notes()[1].note.text, "");

    const auto before = draft.notes();
    QSignalSpy notesChanged(&draft, &ReviewDraft::notesChanged);
    draft.update(QUuid::createUuid(), "nobody");
    draft.remove(QUuid::createUuid());
    EXPECT_EQ(draft.notes(), before);
    EXPECT_EQ(notesChanged.count(), 0);

    draft.remove(third);
    EXPECT_EQ(notesChanged.count(), 1);
    EXPECT_EQ(draft.paths(), (std::set<std::string>{"src/a.ts"}));
    draft.remove(first);
    EXPECT_EQ(draft.notes().size(), 1u);
    EXPECT_EQ(draft.notes().front().id, second);
}

TEST(ReviewDraftEdits, EachFieldTellsItsOwnObserversOnlyOfRealChanges)
{
    ReviewDraft draft;
    QSignalSpy notesChanged(&draft, &ReviewDraft::notesChanged);
    QSignalSpy summaryChanged(&draft, &ReviewDraft::summaryChanged);
    draft.setSummary("Looks good");
    draft.setSummary("Looks good");
    EXPECT_EQ(summaryChanged.count(), 1);
    EXPECT_EQ(notesChanged.count(), 0);
    draft.add(reviewNote("a", 1, "x"));
    draft.setNotes(draft.notes());
    EXPECT_EQ(notesChanged.count(), 1);
    EXPECT_EQ(summaryChanged.count(), 1);
    EXPECT_FALSE(draft.isEmpty());
}

class ReviewDrafts : public TaskActionFixture {};

// Every task opened asks for its draft; the ones left empty and unheld must not pile up, while a
// draft someone holds or that holds anything stays the same object.
TEST_F(ReviewDrafts, EmptyDraftsNobodyHoldsAreDropped)
{
    const std::weak_ptr<ReviewDraft> idle = state().operations().reviewDraft("A-1");
    const std::shared_ptr<ReviewDraft> held = state().operations().reviewDraft("A-2");
    const std::weak_ptr<ReviewDraft> written = state().operations().reviewDraft("A-3");
    written.lock()->add(reviewNote("a", 1, "keep me"));
    const std::weak_ptr<ReviewDraft> summarised = state().operations().reviewDraft("A-4");
    summarised.lock()->setSummary("keep me too");

    state().operations().reviewDraft("A-5");
    EXPECT_TRUE(idle.expired());
    EXPECT_EQ(state().operations().reviewDraft("A-2"), held);
    EXPECT_EQ(state().operations().reviewDraft("A-3"), written.lock());
    EXPECT_EQ(state().operations().reviewDraft("A-4"), summarised.lock());
}

// A note's snippet is whatever its writer quoted; a bare fence line in it must not close the
// comment's own fence.
TEST_F(ReviewDrafts, ADemoReviewQuotingAFenceSplitsBackWhole)
{
    useTasks({sampleTask("A-1", TaskState::reviewing)});
    const std::string snippet = "Some text\n```ts\nconst x = 1\n```";
    state().operations().reviewDraft("A-1")->add(reviewNote("README.md", 12, "Close the example", snippet));
    EXPECT_TRUE(state().operations().submitReview("A-1"));
    const auto& posted = state().demo().postedComments().at("A-1");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(DiffReview::splitSnippet(posted.front().text), (DiffReview::SnippetComment{snippet, "Close the example"}));
    EXPECT_EQ(DiffReview::parseAnchor(posted.front().anchor.value_or("")), (DiffReview::Anchor{"README.md", "L12"}));
}

// The socket took the review, then the connection dropped before it went out: the comments and the
// summary come back, ahead of anything written meanwhile, and the person is told.
TEST_F(ReviewDrafts, AReviewLostAfterTheHandOverComesBack)
{
    goLiveWith();
    const auto draft = state().operations().reviewDraft("t1");
    draft->add(reviewNote("src/a.ts", 3, "Check the null case"));
    draft->add(reviewNote("src/b.ts", 8, "Rename"));
    draft->setSummary("Mostly fine");
    const auto written = draft->notes();
    ASSERT_TRUE(state().operations().submitReview("t1"));
    const auto frame = sentOne();
    EXPECT_TRUE(draft->notes().empty());
    dropConnection();
    draft->add(reviewNote("src/c.ts", 1, "Written while it was lost"));

    const auto message = Wire::decodeJSON<Wire::ClientMessage>(boost::json::serialize(frame));
    ASSERT_TRUE(message);
    client().onSendFailed(*message);
    EXPECT_EQ(textsOf(*draft), (std::vector<std::string>{"Check the null case", "Rename", "Written while it was lost"}));
    EXPECT_EQ(draft->notes()[0], written[0]);
    EXPECT_EQ(draft->summary(), "Mostly fine");
    EXPECT_EQ(toastText(), "Couldn't send: the connection dropped");

    client().onSendFailed(*message);
    EXPECT_EQ(draft->notes().size(), 3u);
}

TEST_F(ReviewDrafts, ALostMessageOfAnotherReviewRestoresNothing)
{
    goLiveWith();
    const auto draft = state().operations().reviewDraft("t1");
    draft->add(reviewNote("src/a.ts", 3, "Sent once"));
    ASSERT_TRUE(state().operations().submitReview("t1"));
    sentOne();
    Wire::ClientMessageTaskReview other{"t1", {reviewNote("src/z.ts", 1, "never drafted")}, std::nullopt};
    client().onSendFailed(Wire::ClientMessage(other));
    EXPECT_TRUE(draft->notes().empty());
}

} // namespace
} // namespace statetest
