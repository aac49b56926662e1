#include "WireRecordTesting.h"

#include <TarvoKit/Wire/TaskComments.h>

#include <gtest/gtest.h>

namespace {

using namespace WireTesting;

constexpr const char* bareComment = R"({"id":"c","author":"mira","text":"hi","at":1})";

TEST(TaskComments, FixtureRoundTrips)
{
    const auto fixture = loadFixture("task-comments.json");
    expectEachRoundTrips<Wire::Comment>(fixture, "Comment");
    expectEachRoundTrips<Wire::ChangeRequest>(fixture, "ChangeRequest");
    expectEachRoundTrips<Wire::AskSnapshot>(fixture, "AskSnapshot");
}

TEST(TaskComments, DefaultsOptionalsAndErrors)
{
    const RecodeCase cases[] = {
        {"bare comment", recode<Wire::Comment>, bareComment, bareComment},
        {"null optionals are absent", recode<Wire::Comment>,
         R"({"id":"c","author":"mira","text":"hi","at":1,"anchor":null,"via":null,"mentions":null,"replyTo":null,"source":null,"url":null})",
         bareComment},
        {"empty mentions stay empty", recode<Wire::Comment>, R"({"id":"c","author":"mira","text":"hi","at":1,"mentions":[]})",
         R"({"id":"c","author":"mira","text":"hi","at":1,"mentions":[]})"},
        {"source in other letter case is kept", recode<Wire::Comment>,
         R"({"id":"c","author":"mira","text":"hi","at":1,"source":"GitHub"})",
         R"({"id":"c","author":"mira","text":"hi","at":1,"source":"GitHub"})"},
        {"comment without at", recode<Wire::Comment>, R"({"id":"c","author":"mira","text":"hi"})", "error: at: missing key"},
        {"mention not text", recode<Wire::Comment>, R"({"id":"c","author":"mira","text":"hi","at":1,"mentions":[null]})",
         "error: mentions[0]: expected string, found null"},
        {"change request without status", recode<Wire::ChangeRequest>, R"({"id":"x","author":"a","text":"t","at":1})",
         "error: status: missing key"},
        {"unknown change status is kept", recode<Wire::ChangeRequest>,
         R"({"id":"x","author":"a","text":"t","at":1,"status":"rejected"})",
         R"({"id":"x","author":"a","text":"t","at":1,"status":"rejected"})"},
        {"snapshot without options", recode<Wire::AskSnapshot>, R"({"kind":"question","text":"?"})",
         R"({"kind":"question","text":"?","options":[]})"},
        {"snapshot without kind", recode<Wire::AskSnapshot>, R"({"text":"?"})", "error: kind: missing key"},
        {"option without title", recode<Wire::AskSnapshot>, R"({"kind":"hand","text":"?","options":[{"detail":"d"}]})",
         "error: options[0].title: missing key"},
        {"recommended false is kept", recode<Wire::AskSnapshotOption>, R"({"title":"t","recommended":false})",
         R"({"title":"t","recommended":false})"},
        {"recommended absent stays absent", recode<Wire::AskSnapshotOption>, R"({"title":"t"})", R"({"title":"t"})"},
        {"unknown hand reason is kept", recode<Wire::AskSnapshot>, R"({"kind":"hand","text":"?","reason":"bored"})",
         R"({"kind":"hand","text":"?","reason":"bored","options":[]})"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

TEST(TaskComments, AbsentAndEmptyDiffer)
{
    auto bare = Wire::decodeJSON<Wire::Comment>(bareComment).value();
    Wire::Comment noMentions = bare;
    noMentions.mentions = std::vector<std::string>{};
    EXPECT_NE(bare, noMentions);
    Wire::Comment linked = bare;
    linked.url = "https://example.com/c";
    EXPECT_NE(bare, linked);
}

} // namespace
