// The events a snapshot run's native window shows: the fixture file's, with the built-in thinking
// event after the first, numbered from 1, or the built-in one alone, or none.

#include <TarvoZezuzoz/Models/Sessions/SnapshotSession.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

// An event as the test compares it: its kind, id and place in the stream.
struct SnapshotSessionShown {
    std::string kind;
    std::string id;
    std::uint64_t seq = 0;
    friend bool operator==(const SnapshotSessionShown&, const SnapshotSessionShown&) = default;
};

void PrintTo(const SnapshotSessionShown& shown, std::ostream* out)
{
    *out << shown.kind << " " << shown.id << " #" << shown.seq;
}

std::vector<SnapshotSessionShown> snapshotSessionShown(const std::vector<Wire::SessionEvent>& events)
{
    std::vector<SnapshotSessionShown> shown;
    for (const Wire::SessionEvent& event : events)
        std::visit(
            [&shown, &event](const auto& payload) {
                if constexpr (requires { payload.seq; })
                    shown.push_back({std::string(event.kind()), payload.id, payload.seq});
                else
                    shown.push_back({std::string(event.kind()), "", 0});
            },
            event.value());
    return shown;
}

constexpr const char* snapshotSessionUser =
    R"({"type":"user","id":"u1","session":"fixture","seq":7,"at":0,"agent":"claude","text":"Why does it fail?"})";
constexpr const char* snapshotSessionAnswer =
    R"({"type":"assistant","id":"a1","session":"fixture","seq":3,"at":0,"agent":"claude","markdown":"Found it."})";

TEST(SnapshotSession, TheBuiltInThinkingComesAfterTheFixturesFirstEventAndAllAreNumberedFromOne)
{
    struct Row {
        const char* name;
        std::optional<std::string> fixture;
        std::vector<SnapshotSessionShown> expected;
    };
    const SnapshotSessionShown alone{"thinking", "think-1", 1};
    const Row rows[] = {
        {"two events", "[" + std::string(snapshotSessionUser) + "," + snapshotSessionAnswer + "]",
         {{"user", "u1", 1}, {"thinking", "think-1", 2}, {"assistant", "a1", 3}}},
        {"one event", "[" + std::string(snapshotSessionUser) + "]", {{"user", "u1", 1}, {"thinking", "think-1", 2}}},
        {"no fixture file", std::nullopt, {alone}},
        {"an empty array", "[]", {alone}},
        {"no JSON", "not json", {alone}},
        {"an object, not an array", snapshotSessionUser, {alone}},
        {"an array holding a non-object", "[" + std::string(snapshotSessionUser) + ",3]", {alone}},
        {"an event that is no session event", R"([{"type":"user","id":5}])", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(snapshotSessionShown(SnapshotSession::events(row.fixture)), row.expected);
    }
}

TEST(SnapshotSession, TheBuiltInEventIsTheFixtureSessionsThinking)
{
    const std::vector<Wire::SessionEvent> events = SnapshotSession::events(std::nullopt);
    ASSERT_EQ(events.size(), 1u);
    const auto* thinking = events.front().get<Wire::SessionEventThinking>();
    ASSERT_NE(thinking, nullptr);
    EXPECT_EQ(thinking->session, SnapshotSession::session);
    EXPECT_EQ(thinking->agent, SnapshotSession::agent);
    EXPECT_EQ(thinking->text.rfind("The test fails on the empty case.", 0), 0u);
}

} // namespace
