#include "WireRecordTesting.h"

#include <TarvoKit/Wire/ServerToClient.h>
#include <TarvoKit/Wire/Task.h>
#include <TarvoKit/Wire/TokenDecoding.h>

#include <boost/describe/class.hpp>
#include <boost/json/serialize.hpp>
#include <boost/mp11/algorithm.hpp>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace {

using namespace WireTesting;

template <class T>
constexpr bool isBoxed = false;
template <class T>
constexpr bool isBoxed<Wire::Boxed<T>> = true;

// Calls `check(name, pointer)` for every member of a task kept apart in a Boxed: the cases of the
// tests below are the task's own boxed parts, so a part boxed later is covered too.
template <class Check>
void forEachBoxedPart(Check check)
{
    boost::mp11::mp_for_each<decltype(Wire::recordMembers<Wire::Task>())>([&](auto member) {
        using Field = std::remove_cvref_t<decltype(std::declval<Wire::Task&>().*member.pointer)>;
        if constexpr (isBoxed<Field>) {
            SCOPED_TRACE(member.name);
            check(std::string(member.name), member.pointer);
        }
    });
}

// The value type of the boxed part `part` points at.
template <class Pointer>
using PartOf = typename std::remove_cvref_t<decltype(std::declval<Wire::Task&>().*std::declval<Pointer>())>::value_type;

Wire::Task fullTask()
{
    return Wire::decode<Wire::Task>(loadFixture("task-full.json")).value();
}

// The JSON a part of no content writes: what a task carries when the part is set but empty.
template <class Part>
boost::json::value blankJSON()
{
    return Wire::encode(Part{}).value();
}

TEST(Boxed, ATaskHasBoxedParts)
{
    std::size_t parts = 0;
    forEachBoxedPart([&](const std::string&, auto) { ++parts; });
    EXPECT_GT(parts, 0u);
}

TEST(Boxed, CopiesOwnTheirPartsAndCompareThemByValue)
{
    const Wire::Task full = fullTask();
    forEachBoxedPart([&](const std::string&, auto part) {
        ASSERT_TRUE(full.*part) << "the full fixture sets every part";
        const auto original = *(full.*part);

        Wire::Task copy = full;
        EXPECT_EQ(copy, full);
        EXPECT_EQ(Wire::hashValue(copy), Wire::hashValue(full));
        (copy.*part).emplace();
        EXPECT_NE(copy, full) << "a part of another value makes the tasks differ";
        EXPECT_EQ(*(full.*part), original) << "changing the copy's part leaves the original's";

        Wire::Task without = full;
        (without.*part).reset();
        EXPECT_NE(without, full);
        EXPECT_NE(Wire::hashValue(without), Wire::hashValue(full));
        EXPECT_TRUE(full.*part);

        // A task without the part assigned over one with it, then the other way round, and over
        // one with another value of it.
        Wire::Task overwritten = full;
        overwritten = without;
        EXPECT_FALSE(overwritten.*part);
        EXPECT_EQ(overwritten, without);
        without = full;
        EXPECT_EQ(without, full);
        copy = full;
        EXPECT_EQ(copy, full);

        Wire::Task moved = std::move(copy);
        EXPECT_EQ(moved, full);
    });
}

TEST(Boxed, TasksWithoutAPartAreEqual)
{
    Wire::Task a = fullTask();
    forEachBoxedPart([&](const std::string&, auto part) {
        Wire::Task b = a;
        (a.*part).reset();
        (b.*part).reset();
        EXPECT_EQ(a, b);
        EXPECT_EQ(Wire::hashValue(a), Wire::hashValue(b));
    });
}

// A task update as the server sends it, with `task` as its task.
std::string taskUpdated(const boost::json::value& task)
{
    boost::json::object message;
    message["type"] = "task.updated";
    message["task"] = task;
    return boost::json::serialize(message);
}

const Wire::Task& updatedTask(const Wire::ServerToClient& message)
{
    return message.get<Wire::ServerToClientTaskUpdated>()->task;
}

// Each part read from a missing key, a null, a part of no content and a full one, by the token
// reader and the tree reader alike, and written back only when present.
TEST(Boxed, PartsAreReadAndWrittenLikeOptionals)
{
    const boost::json::object fixture = loadFixture("task-full.json").as_object();
    forEachBoxedPart([&](const std::string& key, auto part) {
        boost::json::object missing = fixture;
        missing.erase(key);
        boost::json::object null = fixture;
        null[key] = nullptr;
        boost::json::object blank = fixture;
        blank[key] = blankJSON<PartOf<decltype(part)>>();
        const struct {
            const char* row;
            boost::json::object json;
            bool present;
        } cases[] = {{"missing", missing, false}, {"null", null, false}, {"blank", blank, true}, {"set", fixture, true}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.row);
            const std::string text = taskUpdated(c.json);
            const auto fromTokens = Wire::readServerMessageFromTokens(text);
            const auto fromTree = Wire::readServerJSON(Wire::parseJSON(text).value()).message;
            ASSERT_TRUE(fromTokens && fromTree);
            EXPECT_EQ(*fromTokens, *fromTree);
            const Wire::Task& read = updatedTask(*fromTokens);
            EXPECT_EQ((read.*part).has_value(), c.present);
            const boost::json::object written = Wire::encode(read).value().as_object();
            EXPECT_EQ(written.contains(key), c.present);
            if (c.present && written.contains(key))
                EXPECT_EQ(written.at(key), c.json.at(key));
        }
    });
}

// One part in a record of its own, held as a task held it before it was boxed, and as it is now.
template <class Part>
struct HeldAsOptional {
    std::optional<Part> part;
    BOOST_DESCRIBE_CLASS(HeldAsOptional, (), (part), (), ())
};
template <class Part>
struct HeldBoxed {
    Wire::Boxed<Part> part;
    BOOST_DESCRIBE_CLASS(HeldBoxed, (), (part), (), ())
};

// What writing `held` gives: the JSON text, or the error.
template <class Holder>
std::string written(const Holder& held)
{
    const auto text = Wire::encodeJSON(held);
    return text ? *text : "error: " + text.error().message();
}

// What the tree reader makes of `text`: whether the part is there and the JSON written back, or
// the error.
template <class Holder>
std::string readFromTree(std::string_view text)
{
    const auto held = Wire::decodeJSON<Holder>(text);
    if (!held)
        return "error: " + held.error().message();
    return (held->part ? "present " : "absent ") + written(*held);
}

// The same from the token reader, which gives up on what it does not follow.
template <class Holder>
std::string readFromTokens(std::string_view text)
{
    const auto held = Wire::detail::tokens::tokenDecode<Holder>(text);
    if (!held)
        return "given up";
    return (held->part ? "present " : "absent ") + written(*held);
}

// Every boxed part's type is read from each text, and written, exactly as its optional was: the
// readings are compared text for text, so an error, a key written or left out, or a null where
// the optional wrote none shows.
TEST(Boxed, APartCodesExactlyAsItsOptionalDid)
{
    const boost::json::object fixture = loadFixture("task-full.json").as_object();
    forEachBoxedPart([&](const std::string& key, auto part) {
        using Part = PartOf<decltype(part)>;
        using Before = HeldAsOptional<Part>;
        using Now = HeldBoxed<Part>;
        const auto holding = [](const boost::json::value& json) {
            return boost::json::serialize(boost::json::object{{"part", json}});
        };
        const struct {
            const char* row;
            std::string text;
            // Whether the part is read as there; nothing when the part's own fields decide.
            std::optional<bool> present;
        } cases[] = {
            {"missing", "{}", false},
            {"null", R"({"part":null})", false},
            {"an empty object", R"({"part":{}})", std::nullopt},
            {"blank", holding(blankJSON<Part>()), true},
            {"set", holding(fixture.at(key)), true},
            {"not an object", R"({"part":7})", std::nullopt},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.row);
            const std::string fromTree = readFromTree<Now>(c.text);
            const std::string fromTokens = readFromTokens<Now>(c.text);
            EXPECT_EQ(fromTree, readFromTree<Before>(c.text));
            EXPECT_EQ(fromTokens, readFromTokens<Before>(c.text));
            if (c.present) {
                EXPECT_TRUE(fromTree.starts_with(*c.present ? "present " : "absent ")) << fromTree;
                EXPECT_EQ(fromTokens, fromTree) << "the token reader reads a well-formed part as the tree reader does";
            }
        }

        Now boxed;
        Before plain;
        EXPECT_EQ(written(boxed), "{}") << "an absent part is not written";
        EXPECT_EQ(written(boxed), written(plain));
        EXPECT_EQ(Wire::hashValue(boxed.part), Wire::hashValue(plain.part));
        boxed.part.emplace();
        plain.part.emplace();
        EXPECT_EQ(written(boxed), written(plain)) << "a blank part is written as the optional wrote it";
        EXPECT_NE(written(boxed), "{}");
        EXPECT_EQ(Wire::hashValue(boxed.part), Wire::hashValue(plain.part));
    });
}

// Code that held a std::optional reads, compares and assigns a box the same way: each row is one
// such use, done on an optional and on a box made from the same value.
TEST(Boxed, ReadsComparesAndAssignsAsAnOptionalOfItsValue)
{
    using Optional = std::optional<std::string>;
    using Box = Wire::Boxed<std::string>;
    const struct {
        const char* row;
        bool (*onOptional)(const Optional&);
        bool (*onBox)(const Box&);
    } uses[] = {
        {"equals a value", [](const Optional& o) { return o == "opus"; }, [](const Box& b) { return b == "opus"; }},
        {"differs from a value", [](const Optional& o) { return o != "opus"; }, [](const Box& b) { return b != "opus"; }},
        {"equals an absent optional", [](const Optional& o) { return o == Optional(); }, [](const Box& b) { return b == Optional(); }},
        {"equals a present optional", [](const Optional& o) { return o == Optional("opus"); }, [](const Box& b) { return b == Optional("opus"); }},
        {"equals nothing", [](const Optional& o) { return o == std::nullopt; }, [](const Box& b) { return b == std::nullopt; }},
        {"falls back", [](const Optional& o) { return o.value_or("none") == "none"; }, [](const Box& b) { return b.value_or("none") == "none"; }},
        {"made from it",
            [](const Optional& o) { return Optional(o) == o; },
            [](const Box& b) {
                const Box made = b ? Box(*b) : Box(std::nullopt);
                return made == b;
            }},
        {"taken from an optional of it, then one of nothing",
            [](const Optional& o) {
                Optional taken = "sonnet";
                taken = o;
                const bool same = taken == o;
                taken = Optional();
                return same && !taken;
            },
            [](const Box& b) {
                Box taken = "sonnet";
                taken = b ? Optional(*b) : Optional();
                const bool same = taken == b;
                taken = Optional();
                return same && !taken;
            }},
    };
    for (const char* value : {"opus", "sonnet", ""}) {
        for (const bool present : {true, false}) {
            const Optional optional = present ? Optional(value) : std::nullopt;
            const Box box = present ? Box(value) : Box();
            for (const auto& use : uses)
                EXPECT_EQ(use.onBox(box), use.onOptional(optional)) << use.row << ", " << (present ? value : "absent");
        }
    }
}

} // namespace
