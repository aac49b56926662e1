#include "Support.h"
#include "cli/Commands.h"
#include "config/Config.h"
#include "base/Destination.h"
#include "base/Http.h"
#include "base/Logging.h"
#include "base/SecretValues.h"
#include "telemetry/Telemetry.h"

#include <boost/json.hpp>
#include <future>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <spdlog/spdlog.h>
#include <testing/FakeFactory.h>

using runner_test::read_file;
using runner_test::run_async;
using runner_test::write_file;
using tarvo::fake::FakeFactory;
using tarvo::fake::Reply;
namespace fs = std::filesystem;
namespace json = boost::json;

namespace {

class Enrolment : public runner_test::TempHome {
protected:
    fs::path settings() const { return home / ".config/tarvo/runner.json"; }

    errors::Status enroll(const std::string& url, const std::string& code, std::optional<std::string> id = {}) {
        testing::internal::CaptureStdout();
        auto done = run_async(runner::enroll(url, code, std::move(id), false));
        output = testing::internal::GetCapturedStdout();
        return done;
    }

    FakeFactory factory;
    std::string output;
};

TEST_F(Enrolment, SavesWhatTheFactoryAnswers) {
    factory.addEnrollCode("ABCD-EFGH", "tok-1", "settled-id");
    const auto done = enroll(factory.baseUrl() + "/", "abcd efgh", "proposed");
    ASSERT_TRUE(done) << done.error().chain();

    const auto request = factory.waitForRequest("POST", "/runner/enroll");
    ASSERT_TRUE(request) << request.error();
    const auto body = json::parse(request->body).as_object();
    EXPECT_EQ(body.at("code"), "ABCD-EFGH");
    EXPECT_EQ(body.at("runnerId"), "proposed");
    EXPECT_EQ(body.at("os"), "linux");
    EXPECT_EQ(body.at("version"), "0.114.0");
    EXPECT_EQ(request->header("User-Agent"), std::optional<std::string>("tarvo-runner/0.114.0"));
    EXPECT_FALSE(request->header("Authorization"));

    const auto saved = config::Config::load(settings());
    ASSERT_TRUE(saved && *saved);
    EXPECT_EQ((*saved)->url, factory.baseUrl());
    EXPECT_EQ((*saved)->runnerId, "settled-id");
    EXPECT_EQ((*saved)->token, "tok-1");
    EXPECT_NE(output.find("Enrolled"), std::string::npos);
    EXPECT_EQ(output.find("tok-1"), std::string::npos);
}

// A code that is none (empty, blank) or longer than any code is refused before the factory is asked.
TEST_F(Enrolment, NoCodeOrOneTooLongIsRefusedBeforeConnecting) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "No code given"},
        {"   ", "No code given"},
        {std::string(65, 'A'), "is longer than a one-time code can be"},
        {std::string(10u << 20, 'A'), "is longer than a one-time code can be"},
    };
    for (const auto& [code, says] : cases) {
        SCOPED_TRACE(code.size());
        const auto done = enroll(factory.baseUrl(), code);
        ASSERT_FALSE(done);
        EXPECT_NE(done.error().chain().find(says), std::string::npos) << done.error().chain();
    }
    EXPECT_TRUE(factory.requests().empty());
    EXPECT_FALSE(fs::exists(settings()));
}

TEST_F(Enrolment, KeepsRepositorySettingsOfAnEarlierEnrolment) {
    ASSERT_TRUE((config::Config{"http://old", "old-id", "old", true, std::vector<std::string>{"/r"}, 3u}.save(settings())));
    factory.addEnrollCode("ABCD-EFGH", "tok-2");
    ASSERT_TRUE(enroll(factory.baseUrl(), "ABCD-EFGH"));
    const auto saved = config::Config::load(settings()).value();
    EXPECT_EQ(saved->repoRoots, std::optional<std::vector<std::string>>(std::vector<std::string>{"/r"}));
    EXPECT_EQ(saved->repoCloneDays, 3u);
    EXPECT_FALSE(saved->test);
    EXPECT_NE(output.find("Replaced the previous enrollment"), std::string::npos);
}

TEST_F(Enrolment, FailuresWriteNothing) {
    struct Case {
        const char* name;
        std::optional<Reply> reply;
        const char* error;
    };
    const Case cases[] = {
        {"unknown code", std::nullopt, "enrollment failed (401)"},
        {"not found", Reply::text(404, "  "), "enrollment failed: the server answered 404 Not Found"},
        {"refused with a reason", Reply::text(403, " code expired\n"), "enrollment failed (403): code expired"},
        {"not json", Reply::text(200, "hello"), "the server's enrollment response was not understood"},
        {"no token", Reply::json(200, R"({"runnerId":"a"})"), "the server's enrollment response was not understood"},
        {"empty token", Reply::json(200, R"({"runnerId":"a","token":""})"), "the server's enrollment response was not understood"},
        {"bad runner id", Reply::json(200, R"({"runnerId":"Ab","token":"t"})"), "the server's enrollment response was not understood"},
    };
    write_file(settings(), "corrupt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply) factory.pushReply("POST", "/runner/enroll", *c.reply);
        const auto done = enroll(factory.baseUrl(), "WXYZ-1234");
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error().message().rfind(c.error, 0), 0u) << done.error().chain();
        EXPECT_EQ(read_file(settings()), "corrupt");
    }
}

// Runs `work` on a thread of its own that cannot override file permissions, so that a folder's mode binds it
// even when the tests run as root. Capabilities belong to each thread: the others keep theirs.
template <class Work>
auto bound_by_file_modes(Work work) {
    return std::async(std::launch::async, [&] {
               __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
               __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
               if (::syscall(SYS_capget, &header, data) == 0) {
                   for (const int power : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
                       data[power / 32].effective &= ~(1u << (power % 32));
                   EXPECT_EQ(::syscall(SYS_capset, &header, data), 0);
               }
               return work();
           })
        .get();
}

// A settings folder that cannot be written refuses the enrolment before the code is spent: the factory
// keeps the machine's old token, the old settings stay as they were, and the code still works once the
// folder can be written.
TEST_F(Enrolment, AnUnwritableFolderSpendsNoCode) {
    factory.addRunner("box", "old-token");
    const config::Config old{factory.baseUrl(), "box", "old-token", false, std::vector<std::string>{"/r"}, 3u};
    ASSERT_TRUE(old.save(settings()));
    factory.addEnrollCode("ABCD-EFGH", "new-token", "box");
    const fs::path folder = settings().parent_path();
    fs::permissions(folder, fs::perms(0555));
    const auto done = bound_by_file_modes([&] { return enroll(factory.baseUrl(), "ABCD-EFGH"); });
    fs::permissions(folder, fs::perms(0700));
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().chain(), "cannot save the enrolment in " + settings().string() +
                                        ", so the code was not used: writing " + folder.string() +
                                        "/runner.json.tmp: Permission denied (os error 13)");
    for (const auto& request : factory.requests()) EXPECT_NE(request.path, "/runner/enroll");
    EXPECT_EQ(config::Config::load(settings()).value(), old);
    EXPECT_FALSE(fs::exists(folder / "runner.json.tmp"));

    const auto again = enroll(factory.baseUrl(), "ABCD-EFGH");
    ASSERT_TRUE(again) << again.error().chain();
    EXPECT_EQ(config::Config::load(settings()).value()->token, "new-token");
}

TEST_F(Enrolment, RefusesBadInputBeforeAnyRequest) {
    auto done = enroll(factory.baseUrl(), "ABCD-EFGH", "Build-Box");
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message(),
              "--runner-id `Build-Box` isn't valid: use lowercase letters, digits and dashes (e.g. `build-box`)");
    done = enroll("ftp://x", "ABCD-EFGH");
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message(), "`ftp://x` is not an http(s):// URL");
    // Plain text to another machine is refused before connecting, and said so: no server was out of reach.
    done = enroll("http://192.0.2.1:8787", "ABCD-EFGH");
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().chain(),
              "did not connect to http://192.0.2.1:8787/runner/enroll: refused to send the one-time code to "
              "http://192.0.2.1:8787/runner/enroll: it is plain http:// to another machine; use https://");
    EXPECT_TRUE(factory.requests().empty());
    EXPECT_FALSE(fs::exists(settings().parent_path()));
}

TEST_F(Enrolment, UnreachableFactory) {
    const std::string url = factory.baseUrl();
    factory.stop();
    const auto done = enroll(url, "ABCD-EFGH");
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().message(), "could not reach " + url + "/runner/enroll");
    // A failed enrolment writes nothing, not even the settings folder.
    EXPECT_FALSE(fs::exists(settings().parent_path()));
}

TEST_F(Enrolment, UnenrolTellsTheFactoryThenDeletesTheFile) {
    factory.addRunner("box", "tok");
    ASSERT_TRUE((config::Config{factory.baseUrl(), "box", "tok", false, {}, {}}.save(settings())));
    testing::internal::CaptureStdout();
    auto done = run_async(runner::unenroll(false, false));
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(done) << done.error().chain();
    const auto request = factory.waitForRequest("POST", "/runner/unenroll");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->bearer(), std::optional<std::string>("tok"));
    EXPECT_EQ(request->body, R"({"runnerId":"box"})");
    EXPECT_NE(out.find("its token no longer works"), std::string::npos);
    EXPECT_FALSE(fs::exists(settings()));

    // Already revoked: 401 still leads to the file being deleted.
    ASSERT_TRUE((config::Config{factory.baseUrl(), "box", "tok", false, {}, {}}.save(settings())));
    testing::internal::CaptureStdout();
    done = run_async(runner::unenroll(false, false));
    out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(done);
    EXPECT_NE(out.find("wasn't on"), std::string::npos);
    EXPECT_FALSE(fs::exists(settings()));
}

TEST_F(Enrolment, FailedUnenrolKeepsTheFileAndTheService) {
    stand_in("systemctl", "echo ActiveState=active; echo MainPID=99");
    write_file(home / ".config/systemd/user/tarvo-runner.service", "unit");
    ASSERT_TRUE((config::Config{factory.baseUrl(), "box", "tok", false, {}, {}}.save(settings())));
    factory.pushReply("POST", "/runner/unenroll", Reply::text(500, "boom"));
    testing::internal::CaptureStdout();
    const auto done = run_async(runner::unenroll(false, false));
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error().chain(),
              "unenrolling didn't finish, so runner.json is kept; try again, or use --local-only for a machine that's "
              "offline for good: unenrolling failed (500): boom");
    EXPECT_TRUE(fs::exists(settings()));
    EXPECT_EQ(calls().find("disable"), std::string::npos);
    EXPECT_EQ(calls().find(" stop"), std::string::npos);
}

class Transport : public runner_test::TempHome {};

TEST_F(Transport, TlsChecksTheCertificateAndPlainHttpStaysOnLoopback) {
    FakeFactory secure(tarvo::fake::Options{.tls = true});
    secure.setHealth({});
    http::Request request;
    request.url = secure.baseUrl() + "/healthz";
    auto refused = run_async(http::send(request));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message(), "TLS handshake");

    ::setenv("SSL_CERT_FILE", secure.caCertificateFile().c_str(), 1);
    auto answered = run_async(http::send(request));
    ::unsetenv("SSL_CERT_FILE");
    ASSERT_TRUE(answered) << answered.error().chain();
    EXPECT_EQ(answered->status, 200u);

    request.url = "http://example.com/healthz";
    auto plain = run_async(http::send(request));
    ASSERT_FALSE(plain);
    EXPECT_NE(plain.error().message().find("plain http://"), std::string::npos);
    EXPECT_TRUE(destination::read("http://[::1]/", destination::Protocol::http));
    EXPECT_TRUE(destination::read("http://127.0.0.9/", destination::Protocol::http));
    EXPECT_FALSE(destination::read("http://10.0.0.1/", destination::Protocol::http));
}

TEST(Telemetry, AddressesAndSwitch) {
    const std::pair<const char*, std::optional<std::string>> health[] = {
        {"ws://h:9/runner/connect", "http://h:9/healthz"},
        {"https://h/base?x=1", "https://h/healthz"},
        {"not a url", std::nullopt},
    };
    for (const auto& [in, out] : health) EXPECT_EQ(telemetry::healthz_url(in), out) << in;
    EXPECT_FALSE(telemetry::reporting_on("", nullptr));
    EXPECT_FALSE(telemetry::reporting_on("http://k@h/1", "off"));
    EXPECT_TRUE(telemetry::reporting_on("http://k@h/1", "on"));
    const auto dsn = telemetry::Dsn::parse("https://key@h:8/prefix/42");
    ASSERT_TRUE(dsn);
    EXPECT_EQ(dsn->store_url, "https://h:8/prefix/api/42/store/");
    EXPECT_EQ(dsn->public_key, "key");
    EXPECT_FALSE(telemetry::Dsn::parse("https://h/42"));
}

TEST(Telemetry, ErrorLinesBecomeScrubbedEventsTaggedWithTheOrg) {
    FakeFactory factory;
    tarvo::fake::Health health;
    health.org = "Acme";
    factory.setHealth(health);
    factory.route("POST", "/sentry/api/7/store/", Reply::json(200, "{}"));
    const auto previous = spdlog::default_logger();
    {
        const std::string dsn = "http://public@127.0.0.1:" + std::to_string(factory.port()) + "/sentry/7";
        telemetry::Guard guard = telemetry::start(dsn, nullptr);
        ASSERT_TRUE(guard.active());
        logging::install(guard.error_sink());
        secrets::remember("pa55word");
        run_async(telemetry::org(guard, factory.wsUrl("/runner/connect")));
        spdlog::warn("only a warning");
        spdlog::error("failed with pa55word");
    }
    // The released guard sent what was queued; the logger that outlives it reports nothing more.
    spdlog::error("after the release");
    spdlog::set_default_logger(previous);
    secrets::forget_all();
    std::size_t reports = 0;
    for (const auto& request : factory.requests())
        if (request.method == "POST" && request.path == "/sentry/api/7/store/") ++reports;
    EXPECT_EQ(reports, 1u);

    const auto event = factory.waitForRequest("POST", "/sentry/api/7/store/");
    ASSERT_TRUE(event) << event.error();
    const auto body = json::parse(event->body).as_object();
    EXPECT_EQ(body.at("level"), "error");
    EXPECT_EQ(body.at("message").at("formatted"), "failed with ***");
    EXPECT_EQ(body.at("tags").at("org"), "Acme");
    EXPECT_NE(event->header("X-Sentry-Auth").value_or("").find("sentry_key=public"), std::string::npos);
    int posts = 0;
    for (const auto& request : factory.requests()) posts += request.path == "/sentry/api/7/store/";
    EXPECT_EQ(posts, 1);
}

}  // namespace
