// The lock table: granting, waiting in line, slot counts, the change signal and the JSON snapshot.
#include "Eventually.h"

#include "locks/Locks.h"

#include <TarvoKit/Wire/Strict/JSONText.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/use_future.hpp>
#include <gtest/gtest.h>
#include <list>
#include <map>

namespace {

namespace asio = boost::asio;
using locks::Holder;
using locks::Locks;
using locks::Ticket;

Holder terminal(std::uint32_t pid) { return Holder{std::nullopt, std::nullopt, pid, 0}; }

std::uint64_t position(const Ticket& ticket) {
    const auto state = ticket.state();
    const auto* waiting = std::get_if<locks::Waiting>(&state);
    return waiting ? waiting->position : 0;
}

bool granted(const Ticket& ticket) { return std::holds_alternative<locks::Granted>(ticket.state()); }

TEST(LockTable, FreeNameIsGrantedAtOnceAndASecondRequestWaitsFirstInLine) {
    const auto table = Locks::make();
    std::optional<Ticket> first = table->enqueue("sim", 1, terminal(1));
    EXPECT_TRUE(granted(*first));
    const Ticket second = table->enqueue("sim", 1, terminal(2));
    const auto state = second.state();
    ASSERT_TRUE(std::holds_alternative<locks::Waiting>(state));
    EXPECT_EQ(std::get<locks::Waiting>(state).position, 1u);
    ASSERT_EQ(std::get<locks::Waiting>(state).holders.size(), 1u);
    EXPECT_EQ(std::get<locks::Waiting>(state).holders.front().pid, 1u);
    const auto asked = table->snapshot().at("locks").at(0).at("waiters").at(0).at("since").as_uint64();
    first.reset();
    EXPECT_TRUE(granted(second));
    EXPECT_GE(table->snapshot().at("locks").at(0).at("holders").at(0).at("since").as_uint64(), asked);
}

TEST(LockTable, SlotsComeFromTheRequestThatCreatedTheLock) {
    struct Row {
        const char* what;
        std::vector<std::uint32_t> asked;  // in order of asking
        std::vector<bool> granted;
    };
    const Row rows[] = {
        {"three asking for two", {2, 2, 2}, {true, true, false}},
        {"zero counts as one", {0, 0}, {true, false}},
        {"a later request asking for more widens nothing", {1, 2, 5}, {true, false, false}},
        {"a later request asking for less narrows nothing", {3, 1, 1, 1}, {true, true, true, false}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto table = Locks::make();
        std::list<Ticket> tickets;
        for (std::size_t i = 0; i < row.asked.size(); ++i)
            tickets.push_back(table->enqueue("db", row.asked[i], terminal(static_cast<std::uint32_t>(i + 1))));
        std::size_t i = 0;
        for (const auto& ticket : tickets) EXPECT_EQ(granted(ticket), row.granted[i++]) << i;
    }
}

TEST(LockTable, AFreshLockTakesItsCountFromItsOwnFirstRequest) {
    const auto table = Locks::make();
    { const Ticket wide = table->enqueue("db", 3, terminal(1)); }
    const Ticket first = table->enqueue("db", 1, terminal(2));
    const Ticket second = table->enqueue("db", 3, terminal(3));
    EXPECT_TRUE(granted(first));
    EXPECT_FALSE(granted(second));
}

TEST(LockTable, ALeavingWaiterClosesUpTheLineAndNobodyOvertakes) {
    const auto table = Locks::make();
    std::optional<Ticket> holder = table->enqueue("db", 1, terminal(1));
    std::optional<Ticket> front = table->enqueue("db", 1, terminal(2));
    const Ticket back = table->enqueue("db", 1, terminal(3));
    EXPECT_EQ(position(back), 2u);
    front.reset();
    EXPECT_EQ(position(back), 1u);
    holder.reset();
    EXPECT_TRUE(granted(back));
    EXPECT_EQ(table->snapshot().at("locks").at(0).at("waiters").as_array().size(), 0u);
}

TEST(LockTable, MachineCountsWinAndALoweredCountTakesNothingBack) {
    const auto table = Locks::make();
    table->set_overrides({{"db", 3}});
    std::list<Ticket> tickets;
    for (std::uint32_t i = 1; i <= 4; ++i) tickets.push_back(table->enqueue("db", 1, terminal(i)));
    EXPECT_TRUE(granted(*std::next(tickets.begin(), 2)));
    EXPECT_FALSE(granted(tickets.back()));
    table->set_overrides({{"db", 4}});
    EXPECT_TRUE(granted(tickets.back()));
    table->set_overrides({{"db", 1}});
    for (const auto& ticket : tickets) EXPECT_TRUE(granted(ticket));
    std::optional<Ticket> late = table->enqueue("db", 1, terminal(5));
    EXPECT_EQ(position(*late), 1u);
    for (int i = 0; i < 3; ++i) tickets.pop_front();
    EXPECT_FALSE(granted(*late));
    tickets.clear();
    EXPECT_TRUE(granted(*late));
    table->set_overrides({});
    late.reset();
    EXPECT_EQ(wire::tree_text(table->snapshot()), R"({"locks":[]})");
}

TEST(LockTable, DroppingATicketGivesItsSlotBackOnceAndTheLockDisappears) {
    const auto table = Locks::make();
    { const Ticket only = table->enqueue("db", 1, terminal(1)); }
    EXPECT_EQ(wire::tree_text(table->snapshot()), R"({"locks":[]})");
    std::optional<Ticket> moved;
    {
        Ticket original = table->enqueue("db", 1, terminal(2));
        moved.emplace(std::move(original));
    }
    EXPECT_TRUE(granted(*moved));
    moved.reset();
    EXPECT_EQ(wire::tree_text(table->snapshot()), R"({"locks":[]})");
}

TEST(LockTable, SnapshotListsLocksInByteOrderWithHoldersBeforeWaiters) {
    const auto table = Locks::make();
    const auto session = wire::Uuid::parse("0b7e4a4c-8a4f-4c1e-9a55-3f0c2d1e5b6a");
    const Ticket a = table->enqueue("sim", 1, Holder{session, std::string("task-7"), 42, 0});
    const Ticket b = table->enqueue("sim", 1, Holder{});
    const Ticket c = table->enqueue("Sim", 2, terminal(9));
    auto snapshot = table->snapshot();
    // The times are the clock's; everything else is exact.
    for (auto& lock : snapshot.at("locks").as_array()) {
        for (auto& holder : lock.at("holders").as_array()) holder.as_object()["since"] = 1;
        for (auto& waiter : lock.at("waiters").as_array()) waiter.as_object()["since"] = 2;
    }
    EXPECT_EQ(wire::tree_text(snapshot),
              R"({"locks":[{"holders":[{"pid":9,"since":1}],"name":"Sim","slots":2,"waiters":[]},)"
              R"({"holders":[{"pid":42,"session":"0b7e4a4c-8a4f-4c1e-9a55-3f0c2d1e5b6a","since":1,"task":"task-7"}],)"
              R"("name":"sim","slots":1,"waiters":[{"since":2}]}]})");
}

TEST(LockTable, LabelsNameTheTaskThenASessionThenTheTerminal) {
    const auto session = wire::Uuid::parse("0b7e4a4c-8a4f-4c1e-9a55-3f0c2d1e5b6a");
    const std::pair<Holder, const char*> rows[] = {
        {Holder{session, std::string("fix-login"), 1, 0}, "fix-login"},
        {Holder{std::nullopt, std::string("fix-login"), std::nullopt, 0}, "fix-login"},
        {Holder{session, std::nullopt, 1, 0}, "a session"},
        {Holder{}, "your terminal"},
    };
    for (const auto& [holder, label] : rows) EXPECT_EQ(holder.label(), label);
}

TEST(LockTable, WaitingLinesSayHowManyAreAheadAndWhoHasIt) {
    const auto session = wire::Uuid::parse("0b7e4a4c-8a4f-4c1e-9a55-3f0c2d1e5b6a");
    const Holder in_session{session, std::nullopt, 1, 0};
    const Holder on_task{session, std::string("fix-login"), 1, 0};
    struct Row {
        std::uint64_t position;
        std::vector<Holder> holders;
        const char* line;
    };
    const Row rows[] = {
        {1, {in_session}, "Waiting for ios-simulator \u00b7 next in line (a session has it)"},
        {1, {}, "Waiting for ios-simulator \u00b7 next in line"},
        {2, {on_task}, "Waiting for ios-simulator \u00b7 1 ahead (fix-login has it)"},
        {4, {Holder{}, on_task, in_session}, "Waiting for ios-simulator \u00b7 3 ahead (your terminal and 2 more have it)"},
    };
    for (const auto& row : rows) EXPECT_EQ(locks::waiting_line("ios-simulator", row.position, row.holders), row.line);
}

TEST(LockTable, HolderObjectsReadBackStrictly) {
    const auto session = wire::Uuid::parse("0b7e4a4c-8a4f-4c1e-9a55-3f0c2d1e5b6a");
    struct Row {
        const char* text;
        std::optional<Holder> holder;
    };
    const Row rows[] = {
        {R"({"pid":4242,"since":12,"task":"t","session":"0b7e4a4c-8a4f-4c1e-9a55-3f0c2d1e5b6a"})",
         Holder{session, std::string("t"), 4242, 12}},
        {R"({})", Holder{}},
        {R"({"since":5,"other":[1,2]})", Holder{std::nullopt, std::nullopt, std::nullopt, 5}},
        {R"({"since":5,"since":6})", std::nullopt},
        {R"({"other":1,"other":2})", std::nullopt},
        {R"({"session":"not-a-uuid"})", std::nullopt},
        {R"({"pid":-1})", std::nullopt},
        {R"({"pid":4294967296})", std::nullopt},
        {R"({"task":7})", std::nullopt},
        {R"([1])", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const auto parsed = wire::parse(row.text);
        ASSERT_TRUE(parsed.node);
        EXPECT_EQ(locks::holder_from(*parsed.node), row.holder);
    }
}

// Many requests on many threads at once: no lock ever has more holders than slots, every request gets its
// turn, and the table ends empty.
TEST(LockTable, ManyWaitersOnManyThreadsTakeTurns) {
    constexpr int kWaiters = 60;
    const auto table = Locks::make();
    asio::thread_pool pool(4);
    std::mutex mutex;
    std::map<std::string, int> inside, most;
    auto one = [&](std::string name, std::uint32_t slots) -> asio::awaitable<void> {
        auto changes = table->subscribe(co_await asio::this_coro::executor);
        const Ticket ticket = table->enqueue(name, slots, Holder{});
        while (!granted(ticket)) co_await changes.changed().raised();
        {
            std::lock_guard guard(mutex);
            most[name] = std::max(most[name], ++inside[name]);
        }
        co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
        std::lock_guard guard(mutex);
        --inside[name];
    };
    std::vector<std::future<void>> done;
    for (int i = 0; i < kWaiters; ++i) {
        const std::string name = i % 3 == 0 ? "one" : i % 3 == 1 ? "two" : "three";
        const std::uint32_t slots = i % 3 == 0 ? 1 : i % 3 == 1 ? 2 : 3;
        done.push_back(asio::co_spawn(pool, one(name, slots), asio::use_future));
    }
    for (auto& each : done) ASSERT_TRUE(runner_test::settles("every waiter's turn", each));
    pool.join();
    EXPECT_LE(most["one"], 1);
    EXPECT_LE(most["two"], 2);
    EXPECT_LE(most["three"], 3);
    EXPECT_EQ(wire::tree_text(table->snapshot()), R"({"locks":[]})");
}

}  // namespace
