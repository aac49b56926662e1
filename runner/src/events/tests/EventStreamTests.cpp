// The numbered per-session event log: following a transcript, numbering, prompts and back-fill.
#include "events/EventStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const wire::Uuid kSession = *wire::Uuid::parse("123e4567-e89b-12d3-a456-426614174000");

// Every transcript line becomes one "user" event whose text is the line.
class EchoParser : public events::LineParser {
public:
    std::vector<wire::SessionEvent> parse(std::string_view line) override {
        wire::event::User user;
        user.id = "line-" + std::to_string(++m_count);
        user.text = std::string(line);
        return {wire::SessionEvent(user)};
    }

private:
    int m_count = 0;
};

events::EventStream make_stream(std::optional<fs::path> path = std::nullopt, events::Locator locate = {}) {
    return events::EventStream(kSession, "claude", std::move(path), std::move(locate),
                               [](std::string_view, const wire::Uuid&) { return std::make_unique<EchoParser>(); });
}

std::vector<std::string> texts(const std::vector<wire::SessionEvent>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.get<wire::event::User>()->text);
    return out;
}

std::vector<std::uint64_t> seqs(const std::vector<wire::SessionEvent>& events) {
    std::vector<std::uint64_t> out;
    for (const auto& e : events) out.push_back(wire::seq_of(e));
    return out;
}

wire::SessionEvent user(std::string text) {
    wire::event::User u;
    u.text = std::move(text);
    return u;
}

class Transcript : public testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("events-" + std::to_string(::getpid()) + "-" +
                                             testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
        m_path = m_dir / "transcript.jsonl";
    }
    void TearDown() override { fs::remove_all(m_dir); }
    void append(const std::string& bytes) { std::ofstream(m_path, std::ios::app | std::ios::binary) << bytes; }
    void replace(const std::string& bytes) {
        const auto other = m_dir / "new.jsonl";
        std::ofstream(other, std::ios::binary) << bytes;
        fs::rename(other, m_path);
    }

    fs::path m_dir;
    fs::path m_path;
};

TEST_F(Transcript, FollowsCompleteLinesOnly) {
    auto stream = make_stream(m_path);
    EXPECT_TRUE(stream.poll().empty());  // no file yet
    append("one\r\ntwo\nthr");
    auto first = stream.poll();
    EXPECT_EQ(texts(first), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(seqs(first), (std::vector<std::uint64_t>{1, 2}));
    EXPECT_TRUE(stream.poll().empty());
    EXPECT_EQ(stream.cursor().token, m_path.string() + ":9");
    append("ee\n\xff\n");
    EXPECT_EQ(texts(stream.poll()), (std::vector<std::string>{"three", "\xEF\xBF\xBD"}));
    EXPECT_EQ(stream.cursor().seq, 4u);
}

TEST_F(Transcript, LargeBacklogIsReadInPieces) {
    const std::string line(1023, 'x');
    std::string five_mib;
    for (int i = 0; i < 5 * 1024; ++i) five_mib += line + "\n";
    append(five_mib);
    auto stream = make_stream(m_path);
    EXPECT_EQ(stream.poll().size(), 4096u);
    EXPECT_EQ(stream.poll().size(), 1024u);
}

TEST_F(Transcript, ReplacedOrTruncatedTranscriptStartsANewEpoch) {
    auto stream = make_stream(m_path);
    append("a\nb\n");
    ASSERT_EQ(stream.poll().size(), 2u);
    const auto epoch = stream.epoch();

    replace("a\nb\nc\n");
    const auto again = stream.poll();
    EXPECT_EQ(texts(again), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(seqs(again), (std::vector<std::uint64_t>{1, 2, 3}));
    EXPECT_NE(stream.epoch(), epoch);
    EXPECT_EQ(stream.stored(), 3u);  // nothing counted twice

    const auto second = stream.epoch();
    std::ofstream(m_path, std::ios::trunc) << "z\n";
    EXPECT_EQ(texts(stream.poll()), (std::vector<std::string>{"z"}));
    EXPECT_NE(stream.epoch(), second);
    // A subscriber holding an old epoch gets everything of the new one.
    EXPECT_EQ(stream.backfill(3, second, std::nullopt).size(), 1u);
}

TEST_F(Transcript, NewEpochStartsWithNoOpenPrompt) {
    struct Row {
        const char* name;
        bool replaced;  // else truncated in place
    };
    for (const Row row : {Row{"replaced", true}, Row{"truncated", false}}) {
        SCOPED_TRACE(row.name);
        std::ofstream(m_path, std::ios::trunc) << "a\nb\n";
        auto stream = make_stream(m_path);
        ASSERT_EQ(stream.poll().size(), 2u);
        stream.open_prompt(wire::event::Prompt{}, std::string("call-1"));
        ASSERT_TRUE(stream.open_prompt_id());
        const auto old_epoch = stream.epoch();

        if (row.replaced) replace("c\n");
        else std::ofstream(m_path, std::ios::trunc) << "c\n";
        ASSERT_EQ(texts(stream.poll()), (std::vector<std::string>{"c"}));
        ASSERT_NE(stream.epoch(), old_epoch);

        EXPECT_FALSE(stream.open_prompt_id());
        EXPECT_TRUE(stream.resolve(std::string("1")).empty());
        wire::event::ToolResult old_call;
        old_call.callId = "call-1";
        EXPECT_EQ(stream.push({old_call}).size(), 1u);  // the result alone, nothing resolved
        const auto next = stream.open_prompt(wire::event::Prompt{}, std::nullopt);
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(wire::header_of(next[0]).id, "prompt-1");
        EXPECT_EQ(stream.stored(), 3u);
    }
}

TEST_F(Transcript, SetPathAndLocator) {
    append("a\n");
    int asked = 0;
    auto stream = make_stream(std::nullopt, [&]() -> std::optional<fs::path> {
        return ++asked < 2 ? std::nullopt : std::optional<fs::path>(m_path);
    });
    EXPECT_TRUE(stream.poll().empty());
    EXPECT_FALSE(stream.cursor().token);
    EXPECT_EQ(stream.poll().size(), 1u);
    EXPECT_FALSE(stream.set_path(m_path));
    EXPECT_TRUE(stream.poll().empty());
    EXPECT_TRUE(stream.set_path(m_dir / "other.jsonl"));
    EXPECT_TRUE(stream.set_path(m_path));
    EXPECT_EQ(stream.poll().size(), 1u);  // read again from byte 0, numbering goes on
    EXPECT_EQ(stream.next_seq(), 3u);
}

TEST(EventNumbering, PromptsOpenAndResolve) {
    auto stream = make_stream();
    EXPECT_TRUE(stream.resolve(std::string("1")).empty());
    EXPECT_EQ(stream.next_seq(), 1u);

    wire::event::Prompt prompt;
    auto first = stream.open_prompt(prompt, std::string("call-7"));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(wire::header_of(first[0]).id, "prompt-1:call-7");
    EXPECT_EQ(wire::seq_of(first[0]), 1u);

    auto second = stream.open_prompt(prompt, std::nullopt);
    ASSERT_EQ(second.size(), 2u);
    const auto& resolved = *second[0].get<wire::event::PromptResolved>();
    EXPECT_EQ(resolved.promptId, "prompt-1:call-7");
    EXPECT_EQ(resolved.id, "prompt-1:call-7:resolved");
    EXPECT_FALSE(resolved.key);
    EXPECT_EQ(wire::header_of(second[1]).id, "prompt-2");

    auto answered = stream.resolve(std::string("2"));
    ASSERT_EQ(answered.size(), 1u);
    EXPECT_EQ(answered[0].get<wire::event::PromptResolved>()->key, "2");
    EXPECT_FALSE(stream.open_prompt_id());

    stream.open_prompt(prompt, std::string("c9"));
    wire::event::ToolResult other;
    other.callId = "c1";
    EXPECT_EQ(stream.push({other}).size(), 1u);
    wire::event::ToolResult matching;
    matching.callId = "c9";
    auto closed = stream.push({matching});
    ASSERT_EQ(closed.size(), 2u);
    EXPECT_EQ(wire::seq_of(closed[1]), wire::seq_of(closed[0]) + 1);
    EXPECT_EQ(closed[1].get<wire::event::PromptResolved>()->promptId, "prompt-3:c9");

    wire::event::Turn turn;
    turn.state = wire::TurnState::running;
    stream.push({turn});
    EXPECT_TRUE(stream.running);
    turn.state = wire::TurnState::done;
    stream.push({turn});
    EXPECT_FALSE(stream.running);
}

// A prompt that an earlier stream of the session opened opens again under its own id, with its choices;
// the tool result that answers its call still settles it, and prompts opened later are numbered above it.
TEST(EventNumbering, AReopenedPromptKeepsItsIdAndItsPlace) {
    auto earlier = make_stream();
    wire::event::Prompt prompt;
    prompt.text = "Claude needs your permission to use Bash";
    prompt.options = {wire::PromptOption{"1", "Yes", wire::PromptChoice::yes}};
    prompt.callId = "toolu_1";
    earlier.open_prompt(prompt, std::string("toolu_1"));
    earlier.open_prompt(prompt, std::string("toolu_1"));
    ASSERT_TRUE(earlier.open_prompt_event());
    const auto kept = *earlier.open_prompt_event();
    EXPECT_EQ(kept.id, "prompt-2:toolu_1");

    auto stream = make_stream();
    const auto reopened = stream.reopen_prompt(kept);
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_EQ(wire::header_of(reopened[0]).id, "prompt-2:toolu_1");
    EXPECT_EQ(reopened[0].get<wire::event::Prompt>()->options, kept.options);
    EXPECT_EQ(stream.open_prompt_id(), "prompt-2:toolu_1");
    EXPECT_EQ(stream.last_call_id, "toolu_1");

    wire::event::ToolResult answer;
    answer.callId = "toolu_1";
    const auto settled = stream.push({answer});
    ASSERT_EQ(settled.size(), 2u);
    EXPECT_EQ(settled[1].get<wire::event::PromptResolved>()->promptId, "prompt-2:toolu_1");
    EXPECT_FALSE(stream.open_prompt_event());
    const auto next = stream.open_prompt(prompt, std::nullopt);
    EXPECT_EQ(wire::header_of(next.back()).id, "prompt-3");
}

TEST(EventNumbering, RetentionAndBackfill) {
    auto stream = make_stream();
    std::vector<wire::SessionEvent> many;
    for (int i = 0; i < 2001; ++i) many.push_back(user(std::to_string(i)));
    stream.push(std::move(many));
    EXPECT_EQ(stream.stored(), 2000u);
    const auto& epoch = stream.epoch();
    EXPECT_EQ(epoch.size(), 12u);

    struct Row {
        const char* name;
        std::optional<std::uint64_t> since;
        std::optional<std::string> epoch;
        std::optional<std::uint32_t> limit;
        std::size_t count;
        std::uint64_t first;
    };
    const Row rows[] = {
        {"from_zero", 0, std::nullopt, std::nullopt, 2000, 2},
        {"newest_default", std::nullopt, std::nullopt, std::nullopt, 200, 1802},
        {"newest_five", std::nullopt, std::nullopt, 5, 5, 1997},
        {"caught_up", 2001, epoch, std::nullopt, 0, 0},
        {"other_epoch", 2001, std::string("ffffffffffff"), 3, 3, 2},
        {"since_with_limit", 1990, epoch, 4, 4, 1991},
        {"limit_zero", 5, std::nullopt, 0, 0, 0},
        {"beyond_newest", 5000, std::nullopt, std::nullopt, 0, 0},
    };
    for (const auto& row : rows) {
        const auto events = stream.backfill(row.since, row.epoch, row.limit);
        EXPECT_EQ(events.size(), row.count) << row.name;
        if (!events.empty()) {
            EXPECT_EQ(wire::seq_of(events.front()), row.first) << row.name;
        }
    }
}

TEST(EventNumbering, ResettingSubscribersCoversEveryStream) {
    events::Streams table;
    table.streams.emplace(kSession, make_stream());
    table.streams.at(kSession).subscribers = 3;
    table.reset_subscribers();
    EXPECT_EQ(table.streams.at(kSession).subscribers, 0u);
}

}  // namespace
