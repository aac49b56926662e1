#include "WireRecordTesting.h"

#include <TarvoKit/Wire/ServerToClient.h>
#include <TarvoKit/Wire/TokenDecoding.h>

#include <boost/describe/class.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace WireTesting;
using Wire::ServerFrame;
using Wire::ServerToClient;

const std::string kMinimalTokenSnapshot =
    R"("type":"snapshot","org":"acme","me":{"login":"mira","role":"admin"},"policy":{"maxFiles":40,"maxLines":1200})";

std::string tokenSnapshotWith(const std::string& members)
{
    std::string text = "{";
    text += kMinimalTokenSnapshot;
    text += members;
    text += "}";
    return text;
}

// The frame as the JSON tree reader sees it: what reading straight from the tokens must agree with.
ServerFrame readThroughTree(const std::string& text)
{
    const auto json = Wire::parseJSON(text);
    if (!json)
        return {ServerFrame::Status::malformedFrame, std::nullopt, json.error(), std::nullopt};
    return Wire::readServerJSON(*json);
}

void expectSameFrame(const ServerFrame& read, const ServerFrame& expected)
{
    EXPECT_EQ(read.status, expected.status);
    EXPECT_EQ(read.message, expected.message);
    EXPECT_EQ(read.error, expected.error) << (expected.error ? expected.error->message() : "");
    EXPECT_EQ(read.protocolVersion, expected.protocolVersion);
}

// Reads `text` both ways: readServerFrame gives what the tree reader gives, and the token reader
// either gives the tree reader's message or leaves the frame to it.
void expectAgreement(const std::string& text)
{
    const ServerFrame expected = readThroughTree(text);
    expectSameFrame(Wire::readServerFrame(text), expected);
    if (const auto fromTokens = Wire::readServerMessageFromTokens(text)) {
        ASSERT_TRUE(expected.message) << "read from the tokens, refused by the tree reader";
        EXPECT_EQ(*fromTokens, *expected.message);
        EXPECT_EQ(fromTokens->hash(), expected.message->hash());
    }
}

// The same JSON with every object's keys in reverse order, "type" staying first.
boost::json::value reversedKeys(const boost::json::value& json)
{
    if (const auto* array = json.if_array()) {
        boost::json::array reversed;
        for (const auto& element : *array)
            reversed.push_back(reversedKeys(element));
        return reversed;
    }
    const auto* object = json.if_object();
    if (!object)
        return json;
    boost::json::object reversed;
    if (const auto* type = object->if_contains("type"))
        reversed["type"] = reversedKeys(*type);
    for (auto member = object->end(); member != object->begin();) {
        --member;
        if (member->key() != "type")
            reversed[member->key()] = reversedKeys(member->value());
    }
    return reversed;
}

// A text of `length` characters full of escapes, so that the tokenizer hands it over in pieces.
std::string escapedText(std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; text.size() < length; ++i)
        text += i % 3 == 0 ? "line \"quoted\"\n\tcaf\u00e9 " : "plain words and \\ slashes ";
    return text;
}

TEST(TokenDecoding, EveryFixtureMessageReadsAsTheTreeReadsIt)
{
    std::vector<boost::json::value> messages{loadFixture("snapshot.json")};
    const boost::json::value fixture = loadFixture("server-messages.json");
    for (const auto& json : fixture.as_array())
        messages.push_back(json);
    for (const auto& json : messages) {
        const auto& kind = json.as_object().at("type").as_string();
        SCOPED_TRACE(kind.c_str());
        // Session events carry tool payloads of open shape, which only the tree reader reads.
        const bool openShaped = kind == "session.events";
        for (const std::string& text : {boost::json::serialize(json), boost::json::serialize(reversedKeys(json))}) {
            expectAgreement(text);
            EXPECT_EQ(Wire::readServerMessageFromTokens(text).has_value(), !openShaped);
        }
    }
}

TEST(TokenDecoding, WhatTheTokenReaderTakesAndWhatItLeavesToTheTree)
{
    const std::string longText = escapedText(20'000);
    const struct {
        const char* name;
        std::string text;
        bool fromTokens;
    } cases[] = {
        {"a known kind with unknown keys of every shape",
         R"({"type":"toast","text":"Saved","extra":{"a":[1,{"b":null}],"c":"x"},"more":[[],{}],"n":-1.5e3})", true},
        {"an optional key as null", R"({"type":"toast","text":"Saved","taskId":null})", true},
        {"a snapshot of our protocol", tokenSnapshotWith(R"(,"protocolVersion":2)"), true},
        {"a snapshot with null lists", tokenSnapshotWith(R"(,"protocolVersion":2,"members":null,"tallies":null,"tasks":[])"), true},
        {"a whole number written as a fraction", tokenSnapshotWith(R"(,"protocolVersion":2.0)"), true},
        {"a snapshot of another protocol that reads", tokenSnapshotWith(R"(,"protocolVersion":3)"), true},
        {"a long text with escapes", boost::json::serialize(boost::json::object{{"type", "toast"}, {"text", longText}}), true},
        {"a long key with escapes",
         boost::json::serialize(boost::json::object{{"type", "toast"}, {"text", "x"}, {longText, 1}}), true},
        {"not JSON", R"({"type":)", false},
        {"text after the message", R"({"type":"toast","text":"x"} {})", false},
        {"an array holding a message", R"([{"type":"toast","text":"x"}])", false},
        {"no type", R"({"text":"x"})", false},
        {"a type that is no text", R"({"type":7,"text":"x"})", false},
        {"type after the payload", R"({"text":"x","type":"toast"})", false},
        {"a repeated key", R"({"type":"toast","text":"first","text":"second"})", false},
        {"a repeated type", R"({"type":"toast","text":"x","type":"error","message":"y"})", false},
        {"a kind this client does not know", R"({"type":"Toast","text":"Saved"})", false},
        {"a missing key", R"({"type":"toast"})", false},
        {"null where a value is required", R"({"type":"toast","text":null})", false},
        {"a text where a list belongs", tokenSnapshotWith(R"(,"protocolVersion":2,"members":"x")"), false},
        {"a number out of range", tokenSnapshotWith(R"(,"protocolVersion":-1)"), false},
        {"a number too large", tokenSnapshotWith(R"(,"protocolVersion":4294967296)"), false},
        {"a fraction where a whole number belongs", tokenSnapshotWith(R"(,"protocolVersion":2.5)"), false},
        {"a snapshot of another protocol that does not read", R"({"type":"snapshot","protocolVersion":3,"org":7})", false},
        {"nesting deeper than JSON is read", R"({"type":"toast","text":"x","deep":)" + std::string(40, '[') + std::string(40, ']') + "}",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Wire::readServerMessageFromTokens(c.text).has_value(), c.fromTokens);
        expectAgreement(c.text);
    }
}

TEST(TokenDecoding, TextsGivenInPiecesArriveWhole)
{
    const std::string longText = escapedText(20'000);
    const auto message = Wire::readServerMessageFromTokens(
        boost::json::serialize(boost::json::object{{"type", "toast"}, {"text", longText}, {"taskId", "ZEZ-\u00e91"}}));
    ASSERT_TRUE(message);
    const auto* toast = message->get<Wire::ServerToClientToast>();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->text, longText);
    EXPECT_EQ(toast->taskId, "ZEZ-\u00e91");
}

// Lists grow as their elements come; each one read ends as large as it needs to be, since the app
// keeps the records, their lists with them, for as long as it runs.
TEST(TokenDecoding, ListsHoldNoRoomBeyondTheirElements)
{
    // The fixture's required fields and some of its lists, of two and three elements.
    const boost::json::value fixture = loadFixture("task-full.json");
    boost::json::object fields;
    for (const auto& field : fixture.as_object())
        for (const std::string_view kept : {"id", "goal", "title", "state", "owner", "brief", "createdAt", "updatedAt",
                                            "plan", "planVersion", "approvalsNeeded", "reviewsNeeded", "requested",
                                            "comments", "shareable", "agent"})
            if (field.key() == kept)
                fields[field.key()] = field.value();
    const std::string task = boost::json::serialize(fields);
    const auto message = Wire::readServerMessageFromTokens(tokenSnapshotWith(",\"protocolVersion\":2,\"tasks\":[" + task + "," + task + "," + task + "]"));
    ASSERT_TRUE(message);
    const auto* snapshot = message->get<Wire::ServerToClientSnapshot>();
    ASSERT_TRUE(snapshot);
    ASSERT_EQ(snapshot->tasks.size(), 3u);
    EXPECT_EQ(snapshot->tasks.capacity(), 3u);
    for (const Wire::Task& read : snapshot->tasks) {
        EXPECT_EQ(read.plan.size(), 3u);
        EXPECT_EQ(read.plan.capacity(), read.plan.size());
        EXPECT_EQ(read.comments.size(), 3u);
        EXPECT_EQ(read.comments.capacity(), read.comments.size());
        EXPECT_EQ(read.requested.size(), 2u);
        EXPECT_EQ(read.requested.capacity(), read.requested.size());
    }
}

// A record holding a list of its own kind: a list read inside an element of a list of the same
// type, while that element is still being read.
struct Outline {
    std::string name;
    std::optional<std::vector<Outline>> parts;
    std::optional<std::vector<std::string>> notes;
    friend bool operator==(const Outline&, const Outline&) = default;
    BOOST_DESCRIBE_CLASS(Outline, (), (name, parts, notes), (), ())
};

TEST(TokenDecoding, ListsInsideElementsOfListsOfTheSameType)
{
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"two levels", R"({"name":"a","parts":[{"name":"b","parts":[{"name":"c"},{"name":"d"}]},{"name":"e"}]})"},
        // Enough elements at each level that the lists must grow several times while their
        // elements' own lists are read.
        {"many elements at three levels", [] {
             boost::json::array outer;
             for (int i = 0; i < 40; ++i) {
                 boost::json::array middle;
                 for (int j = 0; j < 40; ++j)
                     middle.push_back(boost::json::object{{"name", "leaf " + std::to_string(j) + " of part " + std::to_string(i) +
                                                                       " with a name too long to be kept in place"},
                         {"notes", {"one", "two", std::to_string(j)}},
                         {"parts", boost::json::array{boost::json::object{{"name", "x"}}}}});
                 outer.push_back(boost::json::object{{"name", "part " + std::to_string(i)}, {"parts", middle}, {"notes", {"n"}}});
             }
             return boost::json::serialize(boost::json::object{{"name", "root"}, {"parts", outer}});
         }()},
        {"keys out of order", R"({"parts":[{"parts":[{"notes":["x"],"name":"c"}],"name":"b"}],"notes":[],"name":"a"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fromTree = Wire::decodeJSON<Outline>(c.text);
        ASSERT_TRUE(fromTree);
        const auto fromTokens = Wire::detail::tokens::tokenDecode<Outline>(c.text);
        ASSERT_TRUE(fromTokens);
        EXPECT_EQ(*fromTokens, *fromTree);
    }
}

// A text given up on in the middle of its lists leaves nothing behind for the next one.
TEST(TokenDecoding, ATextGivenUpInsideItsListsLeavesTheNextWhole)
{
    const std::string givenUp = R"({"name":"a","parts":[{"name":"b","notes":["one","two"]},{"name":"c","notes":["three",4]}]})";
    EXPECT_FALSE(Wire::detail::tokens::tokenDecode<Outline>(givenUp));
    const std::string text = R"({"name":"a","parts":[{"name":"b","notes":["five"]}],"notes":["six","seven"]})";
    const auto read = Wire::detail::tokens::tokenDecode<Outline>(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, *Wire::decodeJSON<Outline>(text));
}

} // namespace
