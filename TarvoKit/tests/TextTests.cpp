#include <TarvoKit/Wire/ServerToClient.h>
#include <TarvoKit/Wire/Task.h>
#include <TarvoKit/Wire/Text.h>
#include <TarvoKit/Wire/TokenDecoding.h>

#include <boost/describe/class.hpp>
#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

namespace {

using Wire::Text;

const std::string longText(300, 'x');

// What a Text holds, read back through each way its readers read it.
struct Reading {
    std::string viewed;
    std::string converted;
    std::string printed;
    std::size_t size;
    bool empty;
    bool terminated;
};

Reading read(const Text& text)
{
    std::ostringstream printed;
    printed << text;
    const std::string_view view = text;
    return {std::string(view), std::string(text), printed.str(), text.size(), text.empty(), text.c_str()[text.size()] == '\0'};
}

TEST(Text, HoldsWhatItWasMadeFrom)
{
    const struct {
        const char* row;
        Text text;
        std::string expected;
    } cases[] = {
        {"default", Text(), ""},
        {"empty literal", Text(""), ""},
        {"literal", Text("brief"), "brief"},
        {"string", Text(longText), longText},
        {"view with a NUL inside", Text(std::string_view("a\0b", 3)), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const Reading reading = read(c.text);
        EXPECT_EQ(reading.viewed, c.expected);
        EXPECT_EQ(reading.converted, c.expected);
        EXPECT_EQ(reading.printed, c.expected);
        EXPECT_EQ(reading.size, c.expected.size());
        EXPECT_EQ(reading.empty, c.expected.empty());
        EXPECT_TRUE(reading.terminated);
        EXPECT_EQ(c.text, c.expected);
        EXPECT_EQ(Wire::hashValue(c.text), std::hash<std::string_view>{}(c.expected));
    }
}

// Every way of making one Text from another shares the characters, and every way of giving a Text
// other characters leaves the Texts that shared its old ones as they were.
TEST(Text, CopiesShareTheCharactersAndStayValues)
{
    const struct {
        const char* row;
        void (*change)(Text&);
    } changes[] = {
        {"assigned a literal", [](Text& text) { text = "other"; }},
        {"assigned a string", [](Text& text) { text = std::string("other"); }},
        {"assigned another Text", [](Text& text) { text = Text("other"); }},
        {"moved from", [](Text& text) { Text taken = std::move(text); }},
        {"emptied", [](Text& text) { text = Text(); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.row);
        const Text original(longText);
        Text copy = original;
        Text assigned;
        assigned = original;
        EXPECT_TRUE(copy.sharesWith(original));
        EXPECT_TRUE(assigned.sharesWith(original));
        c.change(copy);
        EXPECT_FALSE(copy.sharesWith(original));
        EXPECT_NE(copy, original);
        EXPECT_EQ(original, longText);
        EXPECT_EQ(assigned, longText);
        EXPECT_TRUE(assigned.sharesWith(original));
    }
}

TEST(Text, EqualTextsMadeApartShareNothing)
{
    const Text one(longText);
    const Text other(longText);
    EXPECT_EQ(one, other);
    EXPECT_FALSE(one.sharesWith(other));
    EXPECT_FALSE(Text().sharesWith(Text())) << "the empty text holds no characters to share";
}

TEST(Text, ComparesAndJoinsAsAString)
{
    const Text text("middle");
    const std::string before = "before";
    EXPECT_TRUE(text == "middle");
    EXPECT_TRUE(std::string("middle") == text);
    EXPECT_TRUE(text == std::string_view("middle"));
    EXPECT_TRUE(text != "other");
    EXPECT_LT(Text("a"), Text("b"));
    EXPECT_LT(before, text);
    EXPECT_GT(text, "a");
    EXPECT_EQ("<" + text + ">", "<middle>");
    EXPECT_EQ(before + text, "beforemiddle");
    EXPECT_EQ(text + text, "middlemiddle");
    EXPECT_EQ(text + before, "middlebefore");
    EXPECT_TRUE(text.starts_with("mid"));
    EXPECT_TRUE(text.ends_with("dle"));
    EXPECT_EQ(text.find("dd"), 2u);
    EXPECT_EQ(text.substr(1, 3), "idd");
    std::optional<Text> held = "github";
    EXPECT_TRUE(held == "github");
    EXPECT_EQ(held.value_or(std::string()), "github");
}

// A record holding a text as the protocol's records do, one required and one optional, and the
// same record with strings.
struct Held {
    Text text;
    std::optional<Text> note;
    BOOST_DESCRIBE_CLASS(Held, (), (text, note), (), ())
};
struct HeldStrings {
    std::string text;
    std::optional<std::string> note;
    BOOST_DESCRIBE_CLASS(HeldStrings, (), (text, note), (), ())
};

// What the tree reader makes of `json`, written back, or the error; and the same from the token
// reader, which gives up on what it does not follow.
template <class Holder>
std::string readFromTree(const std::string& json)
{
    const auto held = Wire::decodeJSON<Holder>(json);
    if (!held)
        return "error: " + held.error().message();
    const auto text = Wire::encodeJSON(*held);
    return text ? *text : "error: " + text.error().message();
}
template <class Holder>
std::string readFromTokens(const std::string& json)
{
    const auto held = Wire::detail::tokens::tokenDecode<Holder>(json);
    return held ? Wire::encodeJSON(*held).value() : "given up";
}

// Both readers take a text as they take a string, with the same errors, and write it back alike.
TEST(Text, TheCoderReadsAndWritesItAsAString)
{
    const struct {
        const char* row;
        std::string json;
        std::string expected;
    } cases[] = {
        {"both", R"({"text":"a \"quoted\" brief","note":"n\u00e9"})", R"({"text":"a \"quoted\" brief","note":"né"})"},
        {"note missing", R"({"text":""})", R"({"text":""})"},
        {"note null", R"({"text":"t","note":null})", R"({"text":"t"})"},
        {"text missing", R"({"note":"n"})", "error: text: missing key"},
        {"text a number", R"({"text":1})", "error: text: expected string"},
        {"text null", R"({"text":null})", "error: text: null where a value is required"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(readFromTree<Held>(c.json), c.expected);
        EXPECT_EQ(readFromTree<HeldStrings>(c.json), c.expected);
        EXPECT_EQ(readFromTokens<Held>(c.json), readFromTokens<HeldStrings>(c.json));
    }
}

// A task's brief and comment texts survive a round trip through both readers, and a task decoded
// once and copied shares its texts with the copy until one of them is given others.
TEST(Text, ATasksTextsRoundTripAndCopiesShareThem)
{
    Wire::Task task;
    task.id = "t1";
    task.goal = "g1";
    task.title = "Title";
    task.owner = "ada";
    task.brief = longText;
    Wire::Comment comment;
    comment.id = "c1";
    comment.author = "ada";
    comment.text = "A comment long enough to be kept apart from its record";
    comment.anchor = "src/a.cpp:L12";
    comment.source = "github";
    task.comments = {comment};
    const std::string text = Wire::encodeJSON(Wire::ServerToClient(Wire::ServerToClientTaskUpdated{task})).value();

    const auto fromTokens = Wire::readServerMessageFromTokens(text);
    const auto fromTree = Wire::readServerJSON(Wire::parseJSON(text).value()).message;
    ASSERT_TRUE(fromTokens && fromTree);
    const Wire::Task& read = fromTokens->get<Wire::ServerToClientTaskUpdated>()->task;
    EXPECT_EQ(read, task);
    EXPECT_EQ(fromTree->get<Wire::ServerToClientTaskUpdated>()->task, task);
    EXPECT_EQ(Wire::encodeJSON(Wire::ServerToClient(Wire::ServerToClientTaskUpdated{read})).value(), text);

    Wire::Task copy = read;
    EXPECT_TRUE(copy.brief.sharesWith(read.brief));
    EXPECT_TRUE(copy.comments[0].text.sharesWith(read.comments[0].text));
    copy.brief = "Rewritten";
    copy.comments[0].text = "Edited";
    EXPECT_EQ(read.brief, longText);
    EXPECT_EQ(read.comments[0].text, comment.text);
    EXPECT_NE(Wire::hashValue(copy), Wire::hashValue(read));
}

} // namespace
