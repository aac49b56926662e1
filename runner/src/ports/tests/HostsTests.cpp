#include "ports/Hosts.h"

#include "NoTmux.h"
#include "Support.h"

#include <boost/asio/io_context.hpp>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const auto agent_session = *wire::Uuid::parse("33333333-3333-4333-8333-333333333333");

// A session whose pane process is `pid`, put straight into the table.
void add_session(sessions::Sessions& table, std::uint32_t pid) {
    sessions::Session session;
    session.id = agent_session;
    session.pid = pid;
    std::lock_guard lock(table.state()->table_mutex);
    table.state()->table.emplace(agent_session, std::move(session));
}

TEST(SessionHosts, AProcessUnderASessionsPaneIsInside) {
    boost::asio::io_context io;
    auto table = runner_test::without_tmux(io.get_executor());
    const auto self = static_cast<std::uint32_t>(::getpid());
    EXPECT_FALSE(runner_test::run_async(ports::inside_sessions(table, self))) << "no sessions, nobody is inside";
    add_session(table, static_cast<std::uint32_t>(::getppid()));
    EXPECT_EQ(runner_test::run_async(ports::session_hosts(table)), ports::Pids{static_cast<std::uint32_t>(::getppid())});
    EXPECT_TRUE(runner_test::run_async(ports::inside_sessions(table, self)));
    EXPECT_TRUE(runner_test::run_async(ports::inside_sessions(table, static_cast<std::uint32_t>(::getppid()))));
}

}  // namespace
