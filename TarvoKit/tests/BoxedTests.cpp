#include "WireRecordTesting.h"

#include <TarvoKit/Wire/ServerToClient.h>
#include <TarvoKit/Wire/Task.h>

#include <boost/json/serialize.hpp>
#include <boost/mp11/algorithm.hpp>
#include <gtest/gtest.h>

#include <string>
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

Wire::Task fullTask()
{
    return Wire::decode<Wire::Task>(loadFixture("task-full.json")).value();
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

        // Assigned over a task without the part, and over one with another value of it.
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

// Each part read from a missing key, a null and a value, by the token reader and the tree reader
// alike, and written back only when present.
TEST(Boxed, PartsAreReadAndWrittenLikeOptionals)
{
    const boost::json::object fixture = loadFixture("task-full.json").as_object();
    forEachBoxedPart([&](const std::string& key, auto part) {
        boost::json::object missing = fixture;
        missing.erase(key);
        boost::json::object null = fixture;
        null[key] = nullptr;
        const struct {
            const char* row;
            boost::json::object json;
            bool present;
        } cases[] = {{"missing", missing, false}, {"null", null, false}, {"set", fixture, true}};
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
            if (c.present)
                EXPECT_EQ(written.at(key), fixture.at(key));
        }
    });
}

} // namespace
