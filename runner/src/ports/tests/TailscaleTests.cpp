// The Tailscale state and port sharing, against a stand-in `tailscale` on PATH that prints what the test
// wrote and logs how it was called.
#include "ports/Share.h"
#include "ports/Tailscale.h"

#include "NoTmux.h"
#include "Support.h"

#include <boost/asio/io_context.hpp>
#include <fmt/format.h>
#include <gtest/gtest.h>

namespace {

using ports::Served;

const auto kListedSession = wire::Uuid::parse("11111111-1111-4111-8111-111111111111")->text();

constexpr const char* running_status =
    R"({"BackendState":"Running","CertDomains":["box.tail.ts.net"],
        "Self":{"DNSName":"box.tail.ts.net.","TailscaleIPs":["100.64.0.1",7,"fd7a::1"]}})";

constexpr const char* serve_config = R"({
  "TCP": {"443": {"HTTPS": true}, "8443": {"HTTPS": true}},
  "Web": {
    "box.tail.ts.net:8443": {"Handlers": {"/": {"Proxy": "http://[::1]:5173"}}},
    "box.tail.ts.net:443": {"Handlers": {
        "/docs": {"Proxy": "http://127.0.0.1:3000/docs"},
        "/": {"Proxy": "http://127.0.0.1:3000"},
        "/remote": {"Proxy": "http://10.0.0.9:3000"},
        "/text": {"Path": "/srv"}}},
    "box.tail.ts.net:80": {"Handlers": {"/": {"Proxy": "localhost:4000"}}},
    "bad:port": {"Handlers": {"/": {"Proxy": "http://127.0.0.1:1"}}}
  },
  "Foreground": {"b": {"Web": {"box.tail.ts.net:9000": {"Handlers": {"/": {"Proxy": "http://0.0.0.0:3000"}}}}},
                 "a": {"Web": {"box.tail.ts.net:443": {"Handlers": {"/": {"Proxy": "http://127.0.0.1:6000"}}}}}}
})";

TEST(TailscaleStatus, ParseTable) {
    struct Row {
        const char* name;
        const char* text;
        bool present;
        const char* dns;
        bool connected;
        bool https;
        std::size_t addresses;
    };
    const Row rows[] = {
        {"running", running_status, true, "box.tail.ts.net", true, true, 2},
        {"stopped", R"({"BackendState":"Stopped","Self":{"DNSName":"box.ts.net"}})", true, "box.ts.net", false, false, 0},
        {"running without a name", R"({"BackendState":"Running","Self":{}})", true, "", false, false, 0},
        {"empty cert list", R"({"BackendState":"Running","CertDomains":[],"Self":{"DNSName":"b.."}})", true, "b", true, false, 0},
        {"no Self", R"({"BackendState":"Running"})", false, "", false, false, 0},
        {"not JSON", "tailscale is stopped", false, "", false, false, 0},
    };
    for (const auto& row : rows) {
        const auto state = ports::parse_status(row.text);
        ASSERT_EQ(state.has_value(), row.present) << row.name;
        if (!state) continue;
        EXPECT_EQ(state->dns_name, row.dns) << row.name;
        EXPECT_EQ(state->connected, row.connected) << row.name;
        EXPECT_EQ(state->https, row.https) << row.name;
        EXPECT_EQ(state->addresses.size(), row.addresses) << row.name;
    }
}

TEST(TailscaleServe, ParseKeepsLocalHandlersInKeyOrder) {
    const std::vector<Served> expected = {
        {"/", "https://box.tail.ts.net/", 3000, 443, true},
        {"/docs", "https://box.tail.ts.net/docs", 3000, 443, true},
        {"/", "http://box.tail.ts.net/", 4000, 80, false},
        {"/", "https://box.tail.ts.net:8443/", 5173, 8443, true},
        {"/", "http://box.tail.ts.net:443/", 6000, 443, false},
        {"/", "http://box.tail.ts.net:9000/", 3000, 9000, false},
    };
    const auto served = ports::parse_serve(serve_config);
    ASSERT_EQ(served.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(served[i].path, expected[i].path) << i;
        EXPECT_EQ(served[i].url, expected[i].url) << i;
        EXPECT_EQ(served[i].target_port, expected[i].target_port) << i;
        EXPECT_EQ(served[i].listen_port, expected[i].listen_port) << i;
        EXPECT_EQ(served[i].https, expected[i].https) << i;
    }
    EXPECT_TRUE(ports::parse_serve("not json").empty());
    EXPECT_TRUE(ports::parse_serve("[]").empty());
}

class Tailnet : public runner_test::TempHome {
protected:
    void SetUp() override {
        TempHome::SetUp();
        ::setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
    }

    // A stand-in tool: "status" prints status.json, "serve status" serve.json, other serve calls exit
    // with the status in serve.exit (0 when absent) after printing serve.err to standard error.
    void tool(const std::string& status, const std::string& serve) {
        runner_test::write_file(root / "status.json", status);
        runner_test::write_file(root / "serve.json", serve);
        stand_in("tailscale", fmt::format("cd '{}'\n"
                                          "case \"$1 $2\" in\n"
                                          "  \"status --json\") cat status.json ;;\n"
                                          "  \"serve status\") cat serve.json ;;\n"
                                          "  *) cat serve.err >&2 2>/dev/null; exit $(cat serve.exit 2>/dev/null || echo 0) ;;\n"
                                          "esac",
                                          root.string()));
    }

    errors::Result<void> share(std::uint16_t port, ports::ControlPort control = std::nullopt) {
        return runner_test::run_async(ports::share_port(watch, port, control));
    }
    errors::Result<void> unshare(std::uint16_t port) { return runner_test::run_async(ports::unshare_port(port)); }

    void listed(std::vector<ports::Port> listed) {
        ports::Report report;
        report.ports = std::move(listed);
        watch.store(std::move(report));
    }

    boost::asio::io_context io;
    ports::Watch watch{io.get_executor()};
};

TEST_F(Tailnet, WithoutTheToolThereIsNoTailnetAndSharingSaysSo) {
    ::setenv("PATH", bin.c_str(), 1);
    if (ports::tailscale_cli()) GTEST_SKIP() << "this machine has Tailscale installed";
    EXPECT_FALSE(runner_test::run_async(ports::Tailscale::read()));
    listed({{3000, "127.0.0.1", 1, "node", std::nullopt, kListedSession, false, std::nullopt}});
    EXPECT_EQ(share(3000).error().message(), "Tailscale isn't installed on this machine.");
    EXPECT_EQ(unshare(3000).error().message(), "Tailscale isn't installed on this machine.");
}

TEST_F(Tailnet, ReadTakesTheServeListOnlyWhenConnected) {
    tool(running_status, serve_config);
    const auto state = runner_test::run_async(ports::Tailscale::read());
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->connected);
    EXPECT_EQ(state->served.size(), 6u);
    tool(R"({"BackendState":"NeedsLogin","Self":{"DNSName":"box."}})", serve_config);
    std::filesystem::remove(root / "calls.log");
    const auto stopped = runner_test::run_async(ports::Tailscale::read());
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(stopped->connected);
    EXPECT_TRUE(stopped->served.empty());
    EXPECT_EQ(calls(), "tailscale status --json\n");
}

TEST_F(Tailnet, SharingChecksInOrderAndServesOverHttpsWhenItCan) {
    tool(running_status, serve_config);
    using O = std::optional<std::string>;
    listed({{3000, "127.0.0.1", 1, "node", {}, kListedSession, false, {}},
            {3001, "127.0.0.1", 1, "node", {}, kListedSession, true, O("https://box.tail.ts.net/")},
            {3002, "0.0.0.0", 1, "node", {}, kListedSession, false, O("http://box.tail.ts.net:3002")},
            {3003, "127.0.0.1", 1, "node", {}, std::nullopt, false, {}}});
    struct Row {
        std::uint16_t port;
        ports::ControlPort control;
        const char* error;
    };
    const Row rows[] = {
        {4000, std::nullopt, "nothing is listening on it."},
        {3001, std::nullopt, ""},
        {3002, std::nullopt, "it's already reachable on the tailnet."},
        {3003, std::nullopt, "it doesn't belong to a session on this machine."},
        {3000, std::uint16_t(3000), "it's this machine's control plane."},
    };
    for (const auto& row : rows) {
        const auto done = share(row.port, row.control);
        EXPECT_EQ(done ? "" : done.error().message(), row.error) << row.port;
    }
    EXPECT_EQ(calls(), "") << "no check above runs the tool";
    ASSERT_TRUE(share(3000));
    EXPECT_EQ(calls(), "tailscale status --json\ntailscale serve status --json\n"
                       "tailscale serve --bg --yes --https=3000 http://127.0.0.1:3000\n");
}

TEST_F(Tailnet, SharingWithoutCertificatesOrConnection) {
    listed({{3000, "127.0.0.1", 1, "node", {}, kListedSession, false, {}}});
    tool(R"({"BackendState":"Running","Self":{"DNSName":"box.ts.net"}})", "{}");
    ASSERT_TRUE(share(3000));
    EXPECT_NE(calls().find("tailscale serve --bg --yes --http=3000 http://127.0.0.1:3000\n"), std::string::npos);
    tool(R"({"BackendState":"Stopped","Self":{"DNSName":"box.ts.net"}})", "{}");
    EXPECT_EQ(share(3000).error().message(), "Tailscale isn't connected on this machine.");
    tool(R"({"BackendState":"Running","Self":{"DNSName":"box.ts.net"}})", "{}");
    runner_test::write_file(root / "serve.err", "serve: access denied\n  try sudo\n");
    runner_test::write_file(root / "serve.exit", "1");
    EXPECT_EQ(share(3000).error().message(), "serve: access denied\n  try sudo");
}

TEST_F(Tailnet, StoppingWithdrawsEveryHandlerOfThePort) {
    tool(running_status, serve_config);
    ASSERT_TRUE(unshare(3000));
    EXPECT_EQ(calls(), "tailscale serve status --json\n"
                       "tailscale serve --https=443 off\n"
                       "tailscale serve --https=443 --set-path=/docs off\n"
                       "tailscale serve --http=9000 off\n");
    EXPECT_EQ(unshare(3999).error().message(), "it isn't shared.");
    runner_test::write_file(root / "serve.exit", "3");
    EXPECT_EQ(unshare(3000).error().message(), "tailscale failed (exit status: 3)");
}

TEST_F(Tailnet, SetSharedAnswersFailuresWithPortError) {
    tool(running_status, serve_config);
    std::vector<protocol::Outbound> sent;
    auto outbox = std::make_shared<runner_test::Calls>([&sent](protocol::Outbound message) { sent.push_back(std::move(message)); });
    auto shared_watch = std::make_shared<ports::Watch>(io.get_executor());
    runtime::TaskGroup tasks(io.get_executor());
    ports::set_shared(tasks, shared_watch, outbox, 3000, true, std::nullopt);
    ports::set_shared(tasks, shared_watch, outbox, 3000, false, std::nullopt);
    io.run();
    ASSERT_EQ(sent.size(), 1u);
    const auto* error = std::get_if<protocol::outbound::PortError>(&sent.front().kind);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->port, 3000);
    EXPECT_EQ(error->message, "nothing is listening on it.");
}

}  // namespace
