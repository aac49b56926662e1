// Unsent reviews kept between launches: a restart brings a task's comments (same ids) and summary
// back, they can then be submitted as usual, an emptied draft leaves nothing stored, each factory
// keeps its own, and stored text that does not read loses nothing else.

#include <TarvoZezuzoz/State/ReviewDraftStore.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace statetest {
namespace {

Wire::ReviewNote storedNote(std::string path, std::uint32_t line, std::string text)
{
    Wire::ReviewNote note;
    note.path = std::move(path);
    note.start = line;
    note.end = line + 1;
    note.side = Wire::DiffSide::old;
    note.snippet = "-was\n-here";
    note.text = std::move(text);
    return note;
}

class KeptReviews : public TaskActionFixture {};

TEST_F(KeptReviews, ARestartBringsTheDraftBackWhole)
{
    useTasks({sampleTask("A-1", TaskState::building)});
    state().operations().reviewDraft("A-1")->add(storedNote("src/a.ts", 4, "Check this"));
    state().operations().reviewDraft("A-1")->add(storedNote("src/b.ts", 9, "And this"));
    state().operations().reviewDraft("A-1")->setSummary("Two things");
    const auto written = state().operations().reviewDraft("A-1")->notes();

    launch({});
    useTasks({sampleTask("A-1", TaskState::building)});
    const auto draft = state().operations().reviewDraft("A-1");
    EXPECT_EQ(draft->notes(), written);
    EXPECT_EQ(draft->summary(), "Two things");
    EXPECT_TRUE(state().operations().reviewDraft("A-2")->isEmpty());
}

// Written while signed in, the app quits; after the restart the same review goes out, exactly.
TEST_F(KeptReviews, ARestoredDraftIsSubmittedExactly)
{
    goLiveWith();
    state().operations().reviewDraft("t1")->add(storedNote("src/a.ts", 4, "Check this"));
    state().operations().reviewDraft("t1")->setSummary(" Two things ");

    launch({});
    goLiveWith();
    ASSERT_EQ(state().operations().reviewDraft("t1")->notes().size(), 1u);
    ASSERT_TRUE(state().operations().submitReview("t1"));
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.review","id":"t1","notes":[{"path":"src/a.ts","start":4,"end":5,)"
                                R"("side":"old","snippet":"-was\n-here","text":"Check this"}],"summary":"Two things"})"));
    EXPECT_FALSE(appDefaults().contains(ReviewDraftStore::key(state().taskSource().factoryKey())));

    launch({});
    goLiveWith();
    EXPECT_TRUE(state().operations().reviewDraft("t1")->isEmpty());
}

TEST_F(KeptReviews, AnEmptiedDraftLeavesNothingStored)
{
    useTasks({sampleTask("A-1", TaskState::building)});
    const QUuid id = state().operations().reviewDraft("A-1")->add(storedNote("src/a.ts", 4, "Drop me"));
    EXPECT_TRUE(appDefaults().contains("reviewDrafts.mockup"));
    state().operations().reviewDraft("A-1")->remove(id);
    EXPECT_FALSE(appDefaults().contains("reviewDrafts.mockup"));
}

TEST_F(KeptReviews, EachFactoryKeepsItsOwn)
{
    ReviewDraftStore::store("other", "A-1", {{DraftNote{QUuid::createUuid(), storedNote("x", 1, "elsewhere")}}, ""}, appDefaults());
    EXPECT_TRUE(state().operations().reviewDraft("A-1")->isEmpty());
    EXPECT_EQ(ReviewDraftStore::load("other", "A-1", appDefaults())->notes.front().note.text, "elsewhere");
}

TEST_F(KeptReviews, StoredTextThatDoesNotReadLosesNothingElse)
{
    const std::string good = R"({"id":"3f2504e0-4f89-11d3-9a0c-0305e82c3301","note":{"path":"a","start":1,"end":1,"side":"new","snippet":"+x","text":"kept"}})";
    struct Row {
        const char* name;
        std::string stored;
        std::vector<std::string> texts;
    };
    const Row rows[] = {
        {"not JSON", "{nope", {}},
        {"not an object", "[1,2]", {}},
        {"task entry not an object", R"({"A-1":"text"})", {}},
        {"a bad id", R"({"A-1":{"notes":[{"id":"not-a-uuid","note":{}}, )" + good + "]}}", {"kept"}},
        {"a note that does not read", R"({"A-1":{"notes":[{"id":"3f2504e0-4f89-11d3-9a0c-0305e82c3302","note":{"path":7}}, )" + good + "]}}", {"kept"}},
        {"no notes, no summary", R"({"A-1":{}})", {}},
    };
    for (const Row& row : rows) {
        appDefaults().setData("reviewDrafts.mockup", row.stored);
        const auto loaded = ReviewDraftStore::load("mockup", "A-1", appDefaults());
        std::vector<std::string> texts;
        if (loaded)
            for (const auto& note : loaded->notes)
                texts.push_back(note.note.text);
        EXPECT_EQ(texts, row.texts) << row.name;
    }
    appDefaults().setData("reviewDrafts.mockup", R"({"A-2":{"notes":[)" + good + "]}}");
    ReviewDraftStore::store("mockup", "A-1", {{}, "A summary"}, appDefaults());
    EXPECT_EQ(ReviewDraftStore::load("mockup", "A-2", appDefaults())->notes.size(), 1u);
    EXPECT_EQ(ReviewDraftStore::load("mockup", "A-1", appDefaults())->summary, "A summary");
}

} // namespace
} // namespace statetest
