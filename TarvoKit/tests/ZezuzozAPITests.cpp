#include <TarvoKit/Client/SavedZezuzoz.h>
#include <TarvoKit/Client/ZezuzozAPI.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/url/parse.hpp>

#include <deque>

namespace {

struct PostedQueue {
    QueuedExecutor queue;
};

// Answers requests from a script, in order, and keeps every request it was given. Like a real
// network stack, it answers at once but the completion runs only when the test drains the queue.
class ScriptedTransport final : private PostedQueue, public HTTPTransport {
public:
    ScriptedTransport() : HTTPTransport(queue) {}

    void answer(int status, std::string body) { m_script.push_back(HTTPResponse{status, std::move(body)}); }
    void fail(TransportError::Code code, std::string description = "transport failure")
    {
        m_script.push_back(TransportError{code, std::move(description)});
    }
    // Runs the completions posted so far.
    void settle() { queue.drain(); }

    std::vector<HTTPRequest> requests;
    int aborted = 0;

private:
    std::function<void()> start(const HTTPRequest& request, Finish finish) override
    {
        requests.push_back(request);
        if (m_script.empty()) {
            ADD_FAILURE() << "unscripted request to " << request.url;
            finish(TransportError{TransportError::Code::other, "unscripted"});
        } else {
            finish(std::move(m_script.front()));
            m_script.pop_front();
        }
        return [this] { ++aborted; };
    }

    std::deque<Answer> m_script;
};

boost::urls::url url(std::string_view text)
{
    return boost::urls::url(text);
}

template <class T>
ZezuzozAPI::Result<T> loaded(ScriptedTransport& transport, const HTTPRequest& request)
{
    std::optional<ZezuzozAPI::Result<T>> result;
    ZezuzozAPI::load<T>(transport, request, [&result](ZezuzozAPI::Result<T> r) { result = std::move(r); });
    EXPECT_FALSE(result.has_value()) << "completed inside the call";
    transport.settle();
    EXPECT_TRUE(result.has_value());
    return std::move(*result);
}

std::string failureText(const ZezuzozAPI::Failure& failure)
{
    return ZezuzozAPI::describe(failure);
}

TEST(ZezuzozAPI, RequestEncodesEachIdAsOneSegment)
{
    const ZezuzozAPI api(url("https://factory.example.com/base"), "tok");
    const auto request = api.request({"api", "tasks", "ZEZ-1/../../admin?x=1", "diff"}, "GET");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->url, "https://factory.example.com/base/api/tasks/ZEZ-1%2F..%2F..%2Fadmin%3Fx=1/diff");
    EXPECT_EQ(request->method, "GET");
    EXPECT_EQ(request->timeout, std::chrono::seconds(60));
    EXPECT_EQ(request->header("authorization"), "Bearer tok");
    EXPECT_EQ(request->headers.size(), 1u);
    EXPECT_TRUE(request->body.empty());
}

TEST(ZezuzozAPI, TokenNeverGoesInClearToARemoteHost)
{
    const ZezuzozAPI remote(url("http://factory.example.com"), "tok");
    const auto refused = remote.request({"api", "usage", "goals"}, "GET");
    ASSERT_FALSE(refused);
    EXPECT_EQ(failureText(refused.error()), "This factory's address isn't secure: use an https address.");
    for (const char* local : {"http://localhost:8080", "http://LOCALHOST", "http://127.0.0.1", "http://127.0.0.2:9",
                              "http://[::1]:9000"})
        EXPECT_TRUE(ZezuzozAPI(url(local), "tok").request({"x"}, "GET")) << local;
    EXPECT_FALSE(ZezuzozAPI::terminalRequest(url("http://10.0.0.5"), "tok", "m", "s", 80, 24));
}

// Addresses that only look like this machine, or whose host and port could be read two ways, never get
// the token in clear text; the ones that could be read two ways get it not even over TLS.
TEST(ZezuzozAPI, TokenNeverGoesToALookAlikeOfThisMachine)
{
    for (const char* remote : {"http://studio.local", "http://127.0.0.1.example.com:8999", "http://127.0.0.1.example.com",
                               "http://127.0.0.1.", "http://[::ffff:127.0.0.1]", "https://127.0.0.1.example.com:8999",
                               "http://localhost@evil.example.com", "http://evil.example.com@127.0.0.1",
                               "http://127.0.0.1:99999", "http://%31%32%37.0.0.1"}) {
        SCOPED_TRACE(remote);
        const auto address = boost::urls::parse_uri(remote);
        ASSERT_TRUE(address);
        const boost::urls::url server(*address);
        EXPECT_FALSE(ZezuzozAPI::carriesCredentials(server));
        const auto refused = ZezuzozAPI(server, "tok").request({"api", "tasks"}, "GET");
        ASSERT_FALSE(refused);
        EXPECT_EQ(failureText(refused.error()), "This factory's address isn't secure: use an https address.");
        EXPECT_FALSE(ZezuzozAPI::terminalRequest(server, "tok", "m", "s", 80, 24));
    }
}

// The request that opened a refused terminal is sent again only where the token may go.
TEST(ZezuzozAPI, TerminalRefusalNeverResendsTheTokenToALookAlike)
{
    ScriptedTransport transport;
    HTTPRequest opened;
    opened.url = "ws://127.0.0.1.example.com:8999/client/terminal?machine=m&session=s";
    opened.headers.emplace_back("Authorization", "Bearer tok");
    std::optional<std::optional<std::string>> reason;
    ZezuzozAPI::terminalRefusal(transport, {std::nullopt, 403, opened},
                                [&reason](std::optional<std::string> r) { reason = r; });
    EXPECT_FALSE(reason) << "completed inside the call";
    transport.settle();
    ASSERT_TRUE(reason);
    EXPECT_FALSE(*reason);
    EXPECT_TRUE(transport.requests.empty());
}

struct AnswerCase {
    const char* name;
    int status;
    std::string body;
    // What describe() says of the failure, or empty for a success.
    std::string failure;
};

class LoadAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(LoadAnswers, Health)
{
    ScriptedTransport transport;
    transport.answer(GetParam().status, GetParam().body);
    const auto result = loaded<ZezuzozAPI::Health>(transport, HTTPRequest{});
    if (GetParam().failure.empty()) {
        EXPECT_TRUE(result);
        return;
    }
    ASSERT_FALSE(result);
    EXPECT_EQ(failureText(result.error()), GetParam().failure);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LoadAnswers,
    ::testing::Values(
        AnswerCase{"ok", 200, R"({"ok":true,"protocol":2,"signIn":"github","extra":1})", ""},
        AnswerCase{"noContentForRequiredFields", 204, "ignored",
                   "The factory sent something this app doesn't understand (ok: missing key)."},
        AnswerCase{"shortSentence", 500, "  Database is down.\n", "Database is down."},
        AnswerCase{"htmlPage", 502, "<html>Bad gateway</html>", "The server answered 502."},
        AnswerCase{"emptyBody", 404, "", "The server answered 404."},
        AnswerCase{"invalidUTF8", 500, "\xff\xfe", "The server answered 500."},
        AnswerCase{"notAnHTTPAnswer", 0, "", "The server answered 0."},
        AnswerCase{"notJSON", 200, "hello", "That doesn't look like a Tarvo factory."},
        AnswerCase{"otherShape", 200, R"({"ok":true})", "That doesn't look like a Tarvo factory."},
        AnswerCase{"nullSignIn", 200, R"({"ok":true,"protocol":2,"signIn":null})",
                   "That doesn't look like a Tarvo factory."}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ZezuzozAPI, Describe)
{
    using Code = TransportError::Code;
    EXPECT_EQ(ZezuzozAPI::describe(TransportError{Code::notConnected, "x"}), "You're offline.");
    EXPECT_EQ(ZezuzozAPI::describe(TransportError{Code::connectionLost, "x"}), "The connection dropped.");
    EXPECT_EQ(ZezuzozAPI::describe(TransportError{Code::cannotConnect, "x"}), "Can't reach the factory.");
    EXPECT_EQ(ZezuzozAPI::describe(TransportError{Code::cannotFindHost, "x"}), "Can't reach the factory.");
    EXPECT_EQ(ZezuzozAPI::describe(TransportError{Code::timedOut, "x"}), "The factory took too long to answer.");
    EXPECT_EQ(ZezuzozAPI::describe(TransportError{Code::other, "Operation cancelled"}), "Operation cancelled");
    const ZezuzozAPI::Failure refused = ZezuzozAPI::ClientError{"Go away."};
    EXPECT_EQ(ZezuzozAPI::describe(refused), "Go away.");
    EXPECT_EQ(ZezuzozAPI::describe(refused, 401), "Your sign-in expired.");
    EXPECT_EQ(ZezuzozAPI::describe(Wire::CodingError{"member.role", "missing key"}),
              "The factory sent something this app doesn't understand (member.role: missing key).");
    EXPECT_EQ(ZezuzozAPI::describe(Wire::CodingError{"", "expected an object", "snapshot"}),
              "The factory sent something this app doesn't understand (\"snapshot\": expected an object).");
}

struct AddressCase {
    const char* typed;
    std::optional<std::string> address;
};

class AddressRules : public ::testing::TestWithParam<AddressCase> {};

TEST_P(AddressRules, ServerURL)
{
    const auto address = ZezuzozAPI::serverURL(GetParam().typed);
    EXPECT_EQ(address ? std::optional<std::string>(address->buffer()) : std::nullopt, GetParam().address)
        << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(
    Typed, AddressRules,
    ::testing::Values(
        AddressCase{"", std::nullopt}, AddressCase{"  \n ", std::nullopt}, AddressCase{"///", std::nullopt},
        AddressCase{"factory.example.com", "https://factory.example.com"},
        AddressCase{" factory.example.com:8443/// ", "https://factory.example.com:8443"},
        AddressCase{"localhost", "http://localhost"}, AddressCase{"localhost:4000", "http://localhost:4000"},
        AddressCase{"127.0.0.1:4000", "http://127.0.0.1:4000"}, AddressCase{"[::1]:4000", "http://[::1]:4000"},
        // A host of the local network is another machine: the token only goes to it over TLS.
        AddressCase{"studio.local", "https://studio.local"}, AddressCase{"studio.local:8080", "https://studio.local:8080"},
        AddressCase{"http://studio.local", std::nullopt},
        // Prefixes and look-alikes are no local hosts.
        AddressCase{"127.0.0.10", "https://127.0.0.10"},
        AddressCase{"localhost.evil.com", "https://localhost.evil.com"},
        // A public name that begins with an IPv4 address is a remote name like any other: https,
        // its whole name and its port, and never plain http.
        AddressCase{"127.0.0.1.nip.io", "https://127.0.0.1.nip.io"},
        AddressCase{"https://127.0.0.1.nip.io", "https://127.0.0.1.nip.io"},
        AddressCase{"https://127.0.0.1.nip.io:8443/org/", "https://127.0.0.1.nip.io:8443/org"},
        AddressCase{"127.0.0.1.example.com:8999", "https://127.0.0.1.example.com:8999"},
        AddressCase{"https://127.0.0.1.example.com", "https://127.0.0.1.example.com"},
        AddressCase{"http://127.0.0.1.example.com:8999", std::nullopt},
        AddressCase{"http://127.0.0.1.nip.io", std::nullopt},
        // Hosts and ports that could be read two ways are no addresses at all.
        AddressCase{"127.0.0.1.", std::nullopt}, AddressCase{"0x7f.0.0.1", std::nullopt},
        AddressCase{"localhost@evil.com", std::nullopt}, AddressCase{"http://127.0.0.1:99999", std::nullopt},
        AddressCase{"LOCALHOST:4000", "http://LOCALHOST:4000"}, AddressCase{"http://[::1]:4000", "http://[::1]:4000"},
        AddressCase{"evil.local.example.com:80", "https://evil.local.example.com:80"},
        AddressCase{"10.1.2.3", "https://10.1.2.3"},
        AddressCase{"https://factory.example.com/org/", "https://factory.example.com/org"},
        AddressCase{"http://localhost:4000", "http://localhost:4000"},
        AddressCase{"http://factory.example.com", std::nullopt},
        AddressCase{"ftp://factory.example.com", std::nullopt}, AddressCase{"ws://localhost", std::nullopt},
        AddressCase{"https:///path", std::nullopt}, AddressCase{"exa mple.com", std::nullopt}));

TEST(ZezuzozAPI, WebSocketAddresses)
{
    EXPECT_EQ(ZezuzozAPI::websocketURL(url("http://localhost:4000"), {"client", "connect"}).buffer(),
              "ws://localhost:4000/client/connect");
    EXPECT_EQ(ZezuzozAPI::websocketURL(url("https://f.example.com/org"), {"client", "connect"}).buffer(),
              "wss://f.example.com/org/client/connect");
    // A name that begins with an IPv4 address keeps its whole name, its port and its key.
    const auto named = ZezuzozAPI::serverURL("127.0.0.1.nip.io:8443");
    ASSERT_TRUE(named);
    EXPECT_EQ(ZezuzozAPI::websocketURL(*named, {"client", "connect"}).buffer(), "wss://127.0.0.1.nip.io:8443/client/connect");
    EXPECT_TRUE(ZezuzozAPI::carriesCredentials(ZezuzozAPI::websocketURL(*named, {"client", "connect"})));
    EXPECT_EQ(SavedZezuzoz::key(*named), "https://127.0.0.1.nip.io:8443");
    const auto stored = ZezuzozAPI::readAddress(named->buffer());
    ASSERT_TRUE(stored);
    EXPECT_EQ(SavedZezuzoz::key(*stored), "https://127.0.0.1.nip.io:8443");
}

TEST(ZezuzozAPI, TerminalRequest)
{
    const auto request = ZezuzozAPI::terminalRequest(url("https://f.example.com"), "tok", "mac 1", "s&2", 120, 40);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->url, "wss://f.example.com/client/terminal?machine=mac%201&session=s%262&cols=120&rows=40");
    EXPECT_EQ(request->header("Authorization"), "Bearer tok");
    const auto partial = ZezuzozAPI::terminalRequest(url("https://f.example.com"), "tok", "m", "s", 120, std::nullopt);
    EXPECT_EQ(partial->url, "wss://f.example.com/client/terminal?machine=m&session=s");
}

struct RefusalCase {
    const char* name;
    std::optional<int> closeCode;
    std::optional<int> upgradeStatus;
    // The answer to the second request, when one is made.
    std::optional<HTTPResponse> again;
    std::optional<std::string> reason;
};

class TerminalRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(TerminalRefusals, Reason)
{
    const RefusalCase& c = GetParam();
    ScriptedTransport transport;
    if (c.again)
        transport.answer(c.again->status, c.again->body);
    ZezuzozAPI::TerminalFailure failure{c.closeCode, c.upgradeStatus,
                                        *ZezuzozAPI::terminalRequest(url("https://f.example.com"), "tok", "m", "s", {}, {})};
    std::optional<std::optional<std::string>> reason;
    ZezuzozAPI::terminalRefusal(transport, failure, [&reason](std::optional<std::string> r) { reason = r; });
    EXPECT_FALSE(reason) << "completed inside the call";
    transport.settle();
    ASSERT_TRUE(reason);
    EXPECT_EQ(*reason, c.reason);
    if (c.again) {
        ASSERT_EQ(transport.requests.size(), 1u);
        EXPECT_EQ(transport.requests[0].url, "https://f.example.com/client/terminal?machine=m&session=s");
        EXPECT_EQ(transport.requests[0].header("Authorization"), "Bearer tok");
    } else {
        EXPECT_TRUE(transport.requests.empty());
    }
}

const char* const cannotOpen = "You can't open terminals on this machine.";

INSTANTIATE_TEST_SUITE_P(
    Failures, TerminalRefusals,
    ::testing::Values(
        RefusalCase{"revoked", 4003, 403, std::nullopt, "Your access to this factory was revoked."},
        RefusalCase{"forbiddenWithReason", std::nullopt, 403, HTTPResponse{403, " Not your machine \n"},
                    " Not your machine \n"},
        RefusalCase{"forbiddenEmpty", std::nullopt, 403, HTTPResponse{403, ""}, cannotOpen},
        RefusalCase{"forbiddenThenNotFound", std::nullopt, 403, HTTPResponse{404, "nope"}, cannotOpen},
        RefusalCase{"serverError", std::nullopt, 500, std::nullopt, std::nullopt},
        RefusalCase{"otherClose", 1006, std::nullopt, std::nullopt, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ZezuzozAPI, TerminalRefusalWithoutAnswer)
{
    ScriptedTransport transport;
    transport.fail(TransportError::Code::timedOut);
    std::optional<std::string> reason;
    ZezuzozAPI::terminalRefusal(transport,
                                {std::nullopt, 403, *ZezuzozAPI::terminalRequest(url("https://f.example.com"), "t", "m", "s", {}, {})},
                                [&reason](std::optional<std::string> r) { reason = r; });
    transport.settle();
    EXPECT_EQ(reason, cannotOpen);
}

TEST(ZezuzozAPI, ProbeAsksHealthWithoutToken)
{
    ScriptedTransport transport;
    transport.answer(200, R"({"ok":true,"org":null,"signIn":"github","protocol":2})");
    std::optional<ZezuzozAPI::Result<ZezuzozAPI::Probe>> result;
    ZezuzozAPI::probe(transport, url("https://f.example.com/"), [&result](auto r) { result = std::move(r); });
    transport.settle();
    ASSERT_TRUE(result && *result);
    EXPECT_EQ((*result)->health.protocolVersion, 2);
    EXPECT_FALSE((*result)->health.org);
    EXPECT_EQ((*result)->health.signIn, "github");
    EXPECT_GE((*result)->elapsed.count(), 0);
    ASSERT_EQ(transport.requests.size(), 1u);
    EXPECT_EQ(transport.requests[0].url, "https://f.example.com/healthz");
    EXPECT_EQ(transport.requests[0].timeout, std::chrono::seconds(8));
    EXPECT_FALSE(transport.requests[0].header("Authorization"));

    transport.fail(TransportError::Code::timedOut);
    ZezuzozAPI::probe(transport, url("https://f.example.com"), [&result](auto r) { result = std::move(r); });
    transport.settle();
    ASSERT_FALSE(*result);
    EXPECT_EQ(failureText(result->error()), "The factory took too long to answer.");
}

TEST(ZezuzozAPI, DeviceCodeSignIn)
{
    ScriptedTransport transport;
    transport.answer(200, R"({"deviceCode":"dc","userCode":"ABCD-1234","verificationUri":"https://github.com/login/device",)"
                          R"("interval":0,"expiresIn":900})");
    std::optional<ZezuzozAPI::Result<ZezuzozAPI::DeviceCode>> code;
    ZezuzozAPI::startDeviceFlow(transport, url("https://f.example.com"), [&code](auto r) { code = std::move(r); });
    transport.settle();
    ASSERT_TRUE(code && *code);
    EXPECT_EQ((*code)->userCode, "ABCD-1234");
    // The poll interval never drops below a second, whatever the factory says.
    EXPECT_EQ((*code)->pollInterval(), std::chrono::seconds(1));
    EXPECT_EQ(transport.requests[0].url, "https://f.example.com/auth/device/start");
    EXPECT_EQ(transport.requests[0].method, "POST");

    using Poll = ZezuzozAPI::Result<std::optional<ZezuzozAPI::SignInResult>>;
    std::optional<Poll> poll;
    auto pollOnce = [&] {
        ZezuzozAPI::pollDeviceFlow(transport, url("https://f.example.com"), "dc", "Studio", [&poll](Poll r) { poll = std::move(r); });
        transport.settle();
    };
    transport.answer(202, "");
    pollOnce();
    ASSERT_TRUE(*poll);
    EXPECT_FALSE(**poll);
    const HTTPRequest& sent = transport.requests.back();
    EXPECT_EQ(sent.url, "https://f.example.com/auth/device/poll");
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_FALSE(sent.header("Authorization"));
    EXPECT_EQ(boost::json::parse(sent.body), boost::json::parse(R"({"deviceCode":"dc","label":"Studio"})"));

    transport.answer(200, R"({"token":"t0k","member":{"login":"ada","role":"admin","teams":[]},"org":"acme"})");
    pollOnce();
    ASSERT_TRUE(*poll && **poll);
    EXPECT_EQ((**poll)->token, "t0k");
    EXPECT_EQ((**poll)->member.login, "ada");
    EXPECT_EQ((**poll)->server.buffer(), "https://f.example.com");

    transport.answer(200, R"({"token":"t0k","org":"acme"})");
    pollOnce();
    ASSERT_FALSE(*poll);
    EXPECT_THAT(failureText(poll->error()), ::testing::StartsWith("The factory sent something this app doesn't understand ("));
    EXPECT_THAT(failureText(poll->error()), ::testing::HasSubstr("member"));

    transport.answer(400, "  expired_token ");
    pollOnce();
    EXPECT_EQ(failureText(poll->error()), "  expired_token ");

    // An empty refusal still says what happened.
    transport.answer(500, "");
    pollOnce();
    EXPECT_EQ(failureText(poll->error()), "Sign-in failed (500).");
}

// Every answer, those known without a transfer included, arrives later through the executor; a
// cancelled call never completes and its transfer is aborted.
TEST(ZezuzozAPI, CompletionsArriveLaterAndCancelledOnesNever)
{
    ScriptedTransport transport;
    int completions = 0;
    auto count = [&completions](auto) { ++completions; };

    const HTTPCall refused = ZezuzozAPI(url("http://factory.example.com"), "tok").load<ZezuzozAPI::Health>(
        transport, ZezuzozAPI::Path{"healthz"}, "GET", count);
    EXPECT_FALSE(refused.pending());
    ZezuzozAPI::startDeviceFlow(transport, url("http://factory.example.com"), count);
    EXPECT_EQ(completions, 0);
    transport.settle();
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(transport.requests.empty()) << "an insecure address is refused before any transfer";

    transport.answer(200, R"({"ok":true,"protocol":2,"signIn":"github"})");
    HTTPCall cancelled = ZezuzozAPI::probe(transport, url("https://f.example.com"), count);
    EXPECT_TRUE(cancelled.pending());
    cancelled.cancel();
    EXPECT_FALSE(cancelled.pending());
    EXPECT_EQ(transport.aborted, 1);
    transport.settle();
    EXPECT_EQ(completions, 2) << "a cancelled call does not complete";

    transport.answer(200, R"({"ok":true,"protocol":2,"signIn":"github"})");
    HTTPCall finished = ZezuzozAPI::probe(transport, url("https://f.example.com"), count);
    transport.settle();
    EXPECT_EQ(completions, 3);
    finished.cancel();
    EXPECT_EQ(transport.aborted, 1) << "cancelling a finished call does nothing";
}

TEST(ZezuzozAPI, DeviceCodeNeedsAURL)
{
    EXPECT_FALSE(Wire::decodeJSON<ZezuzozAPI::DeviceCode>(
        R"({"deviceCode":"dc","userCode":"u","verificationUri":"not a url","interval":5,"expiresIn":9})"));
}

TEST(ZezuzozAPI, EnrollmentExpiryIsMilliseconds)
{
    const auto enrollment = Wire::decodeJSON<ZezuzozAPI::Enrollment>(
        R"({"code":"E-1","expiresAt":1767225600000,"commands":["tarvo-runner enroll E-1"]})");
    ASSERT_TRUE(enrollment);
    EXPECT_EQ(enrollment->expiresAt, 1767225600000.0);
    EXPECT_EQ(enrollment->commands.size(), 1u);
}

} // namespace
