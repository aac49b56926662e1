// The session event store: what it keeps from batches in any order and number, its epochs, and
// what it derives (the waiting prompt, the turn's state, the usage, the answer on its way, rows).

#include <TarvoZezuzoz/tests/Models/NativeEvents.h>

#include <TarvoZezuzoz/Models/Sessions/NativeSessionStore.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

using namespace nativetest;
using Batch = std::vector<Wire::SessionEvent>;
using State = Wire::TurnState;

std::vector<std::string> idsOf(const NativeSessionStore& store)
{
    std::vector<std::string> ids;
    for (const Wire::SessionEvent& event : store.events())
        std::visit(
            [&ids](const auto& payload) {
                if constexpr (!std::is_same_v<std::remove_cvref_t<decltype(payload)>, Wire::UnknownKind>)
                    ids.push_back(payload.id);
            },
            event.value());
    return ids;
}

std::optional<std::string> stateOf(const NativeSessionStore& store)
{
    return store.turnState() ? std::optional(std::string(store.turnState()->rawValue())) : std::nullopt;
}

std::optional<std::string> promptIdOf(const NativeSessionStore& store)
{
    return store.prompt() ? std::optional(store.prompt()->id) : std::nullopt;
}

// Counts every signal of the store.
struct Signals {
    explicit Signals(NativeSessionStore& store)
    {
        const std::vector<std::pair<std::string, void (NativeSessionStore::*)()>> all{
            {"events", &NativeSessionStore::eventsChanged},       {"unavailable", &NativeSessionStore::unavailableChanged},
            {"prompt", &NativeSessionStore::promptChanged},       {"turnState", &NativeSessionStore::turnStateChanged},
            {"usage", &NativeSessionStore::usageChanged},         {"answering", &NativeSessionStore::answeringChanged}};
        for (const auto& [name, signal] : all)
            QObject::connect(&store, signal, &store, [this, name = name] { ++counts[name]; });
    }
    std::map<std::string, int> counts;
};

TEST(NativeSessionStore, StartsEmpty)
{
    const NativeSessionStore store;
    EXPECT_TRUE(store.events().empty());
    EXPECT_FALSE(store.epoch());
    EXPECT_FALSE(store.lastSeq());
    EXPECT_FALSE(store.received());
    EXPECT_FALSE(store.unavailable());
    EXPECT_FALSE(store.prompt());
    EXPECT_FALSE(store.turnState());
    EXPECT_FALSE(store.usage());
    EXPECT_FALSE(store.answering());
    EXPECT_TRUE(store.rows().empty());
}

// Batches in one epoch, applied in order: the events kept and the cursor after the last.
TEST(NativeSessionStore, KeepsEachEventOnceInSequenceOrder)
{
    struct Case {
        std::string name;
        std::vector<Batch> batches;
        std::vector<std::string> ids;
        std::optional<std::uint64_t> lastSeq;
    };
    const std::vector<Case> cases{
        {"an empty batch keeps nothing", {{}}, {}, std::nullopt},
        {"out of order within a batch", {{user("e7", 7), user("e5", 5), user("e6", 6)}}, {"e5", "e6", "e7"}, 7},
        {"out of order across batches", {{user("e3", 3)}, {user("e1", 1), user("e2", 2)}}, {"e1", "e2", "e3"}, 3},
        {"the same batch twice", {{user("e1", 1), user("e2", 2)}, {user("e1", 1), user("e2", 2)}}, {"e1", "e2"}, 2},
        {"overlapping batches", {{user("e1", 1), user("e2", 2)}, {user("e2", 2), user("e3", 3)}}, {"e1", "e2", "e3"}, 3},
        {"equal seq keeps arrival order", {{user("b", 4), user("a", 4)}, {user("c", 4)}}, {"b", "a", "c"}, 4},
        {"unknown kinds are skipped", {{unknownKind("weather"), user("e1", 1)}}, {"e1"}, 1},
        {"a repeated id with other content keeps the first", {{user("e1", 1, "first")}, {user("e1", 9, "second")}}, {"e1"}, 1},
        {"seq zero counts", {{user("e0", 0)}}, {"e0"}, 0},
        {"seq beyond 63 bits compares unsigned", {{user("big", 1ull << 63), user("small", 1)}}, {"small", "big"}, 1ull << 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NativeSessionStore store;
        for (const Batch& batch : c.batches)
            store.apply(batch, "ep1");
        EXPECT_EQ(idsOf(store), c.ids);
        EXPECT_EQ(store.lastSeq(), c.lastSeq);
        EXPECT_TRUE(store.received());
        EXPECT_EQ(store.epoch(), "ep1");
    }
    NativeSessionStore store;
    store.apply({user("e1", 1, "first")}, "ep1");
    store.apply({user("e1", 1, "second")}, "ep1");
    EXPECT_EQ(store.events().front().get<Wire::SessionEventUser>()->text, "first");
}

TEST(NativeSessionStore, AnEmptyBatchMarksReceiptAndChangesNothingElse)
{
    NativeSessionStore store;
    store.apply({prompt("p1", 1)}, "ep1");
    store.setUnavailable(true);
    store.setAnswering("1");
    Signals told(store);
    store.apply({}, "ep1");
    EXPECT_TRUE(store.received());
    EXPECT_FALSE(store.unavailable());
    EXPECT_EQ(idsOf(store), std::vector<std::string>{"p1"});
    EXPECT_EQ(store.lastSeq(), 1u);
    EXPECT_EQ(promptIdOf(store), "p1");
    EXPECT_EQ(store.answering(), "1");
    EXPECT_EQ(told.counts, (std::map<std::string, int>{{"unavailable", 1}}));
}

// A new epoch is a new log: the old history and what it told go, even when the new batch is empty.
TEST(NativeSessionStore, ANewEpochStartsAfresh)
{
    NativeSessionStore store;
    store.apply({user("e1", 1), prompt("p1", 2), turn("t1", 3, State::waiting, usage(5, 6))}, "ep1");
    store.setAnswering("1");
    store.apply({}, "ep2");
    EXPECT_TRUE(store.events().empty());
    EXPECT_TRUE(store.rows().empty());
    EXPECT_FALSE(store.lastSeq());
    EXPECT_FALSE(store.prompt());
    EXPECT_FALSE(store.turnState());
    EXPECT_FALSE(store.usage());
    EXPECT_FALSE(store.answering());
    EXPECT_EQ(store.epoch(), "ep2");
    EXPECT_TRUE(store.received());

    // The ids seen in the old epoch count for nothing in the new one.
    store.apply({user("e1", 1), prompt("p1", 2)}, "ep1");
    EXPECT_EQ(idsOf(store), (std::vector<std::string>{"e1", "p1"}));
    EXPECT_EQ(promptIdOf(store), "p1");
    EXPECT_EQ(store.epoch(), "ep1");
}

// Each sequence of events, applied as one batch, and what the store then tells.
TEST(NativeSessionStore, FoldsPromptTurnStateAndUsage)
{
    struct Case {
        std::string name;
        Batch events;
        std::optional<std::string> prompt;
        std::optional<std::string> state;
        std::optional<std::uint64_t> inputTokens;
    };
    const std::vector<Case> cases{
        {"a message starts a turn", {user("u", 1)}, std::nullopt, "running", std::nullopt},
        {"a slash command does not", {user("u", 1, "/compact")}, std::nullopt, std::nullopt, std::nullopt},
        {"a message after a done turn runs again", {turn("t", 1, State::done), user("u", 2)}, std::nullopt, "running", std::nullopt},
        {"a slash command after a done turn stays done", {turn("t", 1, State::done), user("u", 2, "/cost")}, std::nullopt, "done", std::nullopt},
        {"a message after an error runs", {turn("t", 1, State::error), user("u", 2)}, std::nullopt, "running", std::nullopt},
        {"a message while waiting keeps waiting", {prompt("p", 1), user("u", 2)}, "p", "waiting", std::nullopt},
        {"a message keeps an unknown state", {turn("t", 1, State::other("paused")), user("u", 2)}, std::nullopt, "paused", std::nullopt},
        {"a prompt waits", {user("u", 1), prompt("p", 2)}, "p", "waiting", std::nullopt},
        {"a later prompt replaces the earlier", {prompt("p1", 1), prompt("p2", 2)}, "p2", "waiting", std::nullopt},
        {"its resolution runs again", {prompt("p", 1), resolved("r", 2, "p")}, std::nullopt, "running", std::nullopt},
        {"another prompt's resolution changes nothing", {prompt("p", 1), resolved("r", 2, "other")}, "p", "waiting", std::nullopt},
        {"a waiting turn keeps the prompt", {prompt("p", 1), turn("t", 2, State::waiting)}, "p", "waiting", std::nullopt},
        {"a done turn clears it", {prompt("p", 1), turn("t", 2, State::done)}, std::nullopt, "done", std::nullopt},
        {"an interrupted turn clears it", {prompt("p", 1), turn("t", 2, State::interrupted)}, std::nullopt, "interrupted", std::nullopt},
        {"a turn's usage is kept", {turn("t1", 1, State::done, usage(10, 2))}, std::nullopt, "done", 10},
        {"a turn without usage keeps the last", {turn("t1", 1, State::done, usage(10, 2)), turn("t2", 2, State::running)}, std::nullopt, "running", 10},
        {"a later usage replaces", {turn("t1", 1, State::done, usage(10, 2)), turn("t2", 2, State::done, usage(30, 4))}, std::nullopt, "done", 30},
        {"other kinds tell nothing",
         {assistant("a", 1), thinking("th", 2, "hm"), toolCall("c", 3, call("k", "Bash", "ls")), toolResult("r", 4, "k", true),
          other("o", 5, "note", "x")},
         std::nullopt, std::nullopt, std::nullopt},
        {"events fold in seq order, not arrival", {turn("t", 3, State::done), prompt("p", 1)}, std::nullopt, "done", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NativeSessionStore store;
        store.apply(c.events, "ep");
        EXPECT_EQ(promptIdOf(store), c.prompt);
        EXPECT_EQ(stateOf(store), c.state);
        EXPECT_EQ(store.usage() ? std::optional(store.usage()->inputTokens) : std::nullopt, c.inputTokens);
    }
}

// The mark of an answer on its way lasts while the same prompt waits.
TEST(NativeSessionStore, AnAnswerOnItsWayEndsWithItsPrompt)
{
    struct Case {
        std::string name;
        Batch next;
        bool kept;
    };
    const std::vector<Case> cases{
        {"assistant text keeps it", {assistant("a", 5)}, true},
        {"the same prompt again keeps it", {prompt("p1", 1)}, true},
        {"a waiting turn keeps it", {turn("t", 5, State::waiting)}, true},
        {"the prompt's resolution clears it", {resolved("r", 5, "p1")}, false},
        {"a newer prompt clears it", {prompt("p2", 5)}, false},
        {"a finished turn clears it", {turn("t", 5, State::done)}, false},
        {"a new epoch clears it", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NativeSessionStore store;
        store.apply({prompt("p1", 1)}, "ep");
        store.setAnswering("1");
        store.apply(c.next, c.next.empty() ? "ep-new" : "ep");
        EXPECT_EQ(store.answering().has_value(), c.kept);
    }
}

// Each property tells its change once, and nothing when a batch changes nothing it holds.
TEST(NativeSessionStore, TellsOnlyWhatChanged)
{
    NativeSessionStore store;
    Signals told(store);
    store.apply({user("u", 1)}, "ep");
    EXPECT_EQ(told.counts, (std::map<std::string, int>{{"events", 1}, {"turnState", 1}}));

    told.counts.clear();
    store.apply({user("u", 1)}, "ep");
    store.apply({assistant("a", 2)}, "ep");
    EXPECT_EQ(told.counts, (std::map<std::string, int>{{"events", 1}}));

    told.counts.clear();
    store.apply({prompt("p", 3)}, "ep");
    store.setAnswering("1");
    store.setAnswering("1");
    EXPECT_EQ(told.counts, (std::map<std::string, int>{{"events", 1}, {"prompt", 1}, {"turnState", 1}, {"answering", 1}}));

    told.counts.clear();
    store.apply({turn("t", 4, State::done, usage(1, 1))}, "ep");
    EXPECT_EQ(told.counts,
              (std::map<std::string, int>{{"events", 1}, {"prompt", 1}, {"turnState", 1}, {"usage", 1}, {"answering", 1}}));

    told.counts.clear();
    store.setUnavailable(true);
    store.setUnavailable(true);
    store.apply({}, "ep2");
    EXPECT_EQ(told.counts,
              (std::map<std::string, int>{{"unavailable", 2}, {"events", 1}, {"turnState", 1}, {"usage", 1}}));
}

// Rows follow the events: built once per change, regrouped when a late batch fills in the past.
TEST(NativeSessionStore, RowsAreKeptUntilTheEventsChange)
{
    NativeSessionStore store;
    store.apply({toolCall("c", 2, call("k1", "Read", "a.txt"))}, "ep");
    const std::vector<NativeRow>* first = &store.rows();
    ASSERT_EQ(first->size(), 1u);
    EXPECT_FALSE(first->front().get<NativeRow::Tool>()->result);
    EXPECT_EQ(&store.rows(), first);
    store.apply({toolCall("c", 2, call("k1", "Read", "a.txt"))}, "ep");
    EXPECT_EQ(store.rows().size(), 1u);

    store.apply({toolResult("r", 3, "k1", true, "text"), user("u", 1)}, "ep");
    ASSERT_EQ(store.rows().size(), 2u);
    EXPECT_EQ(store.rows()[0].id(), "u");
    ASSERT_TRUE(store.rows()[1].get<NativeRow::Tool>()->result);
    EXPECT_EQ(store.rows()[1].get<NativeRow::Tool>()->result->text, "text");
}

} // namespace
