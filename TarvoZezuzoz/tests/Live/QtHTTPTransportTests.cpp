#include <TarvoZezuzoz/Live/QtExecutor.h>
#include <TarvoZezuzoz/Live/QtHTTPTransport.h>
#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>

#include <testing/FakeFactory.h>

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
namespace fake = tarvo::fake;

namespace {

// Holds the fake's answer back until the test lets it go (or a deadline passes, so that a failing
// test cannot hang the fake's thread).
class Gate {
public:
    void open()
    {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void waitOpen()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, 10s, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

class QtHTTPTransportTest : public ::testing::Test {
protected:
    // Sends and waits for the answer.
    std::optional<HTTPTransport::Answer> fetch(const HTTPRequest& request)
    {
        std::optional<HTTPTransport::Answer> answer;
        transport.send(request, [&answer](HTTPTransport::Answer result) { answer = std::move(result); });
        if (!waitUntil([&answer] { return answer.has_value(); }))
            ADD_FAILURE() << "no answer to " << request.method << " " << request.url;
        return answer;
    }

    // Whether everything the executor held before this call has run.
    bool executorDrained()
    {
        bool ran = false;
        executor.post([&ran] { ran = true; });
        return waitUntil([&ran] { return ran; });
    }

    fake::FakeFactory factory;
    QtExecutor executor;
    QtHTTPTransport transport{executor};
};

struct ExchangeRow {
    const char* name;
    std::string method;
    std::string body;
    fake::Reply reply;
};

TEST_F(QtHTTPTransportTest, CarriesMethodHeadersAndBodyAndHandsBackStatusAndBody)
{
    const std::vector<ExchangeRow> rows = {
        {"get-json", "GET", "", fake::Reply::json(200, R"({"ok":true})")},
        {"post-created", "POST", R"({"name":"a"})", fake::Reply::json(201, R"({"id":"x"})")},
        {"put-binary", "PUT", std::string("\0\x01\xff", 3), fake::Reply::bytes(200, std::string("\0\x02", 2))},
        {"delete-no-content", "DELETE", "", fake::Reply::empty(204)},
        {"not-found", "GET", "", fake::Reply::text(404, "no such thing")},
        {"server-error", "PATCH", "x", fake::Reply::json(500, R"({"error":"broken"})")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = std::string("/exchange/") + row.name;
        factory.route(row.method, path, row.reply);
        HTTPRequest request{.url = factory.baseUrl() + path,
                            .method = row.method,
                            .headers = {{"Authorization", "Bearer secret"}, {"X-Tarvo-Test", row.name}},
                            .body = row.body};
        if (!row.body.empty())
            request.headers.emplace_back("Content-Type", "application/octet-stream");

        const auto answer = fetch(request);
        ASSERT_TRUE(answer);
        ASSERT_TRUE(answer->has_value()) << answer->error().description;
        EXPECT_EQ((*answer)->status, static_cast<int>(row.reply.status));
        EXPECT_EQ((*answer)->body, row.reply.body);

        const auto received = factory.waitForRequest(row.method, path);
        ASSERT_TRUE(received) << received.error();
        EXPECT_EQ(received->body, row.body);
        EXPECT_EQ(received->bearer(), "secret");
        EXPECT_EQ(received->header("X-Tarvo-Test"), row.name);
    }
}

TEST_F(QtHTTPTransportTest, SendsTheQueryAsWritten)
{
    factory.route("GET", "/query", fake::Reply::text(200, "ok"));
    const auto answer = fetch({.url = factory.baseUrl() + "/query?since=5&name=a%2Fb"});
    ASSERT_TRUE(answer && answer->has_value());
    const auto received = factory.waitForRequest("GET", "/query");
    ASSERT_TRUE(received) << received.error();
    EXPECT_EQ(received->query("since"), "5");
    EXPECT_EQ(received->query("name"), "a/b");
}

TEST_F(QtHTTPTransportTest, ASilentServerTimesOutAfterTheRequestsTimeout)
{
    // Shared with the route: the request can reach the fake after the call has timed out, and the test
    // may be over before the fake's thread is done with the gate.
    const auto gate = std::make_shared<Gate>();
    factory.route("GET", "/slow", [gate](const fake::HttpRequest&) {
        gate->waitOpen();
        return fake::Reply::text(200, "late");
    });
    const auto answer = fetch({.url = factory.baseUrl() + "/slow", .timeout = 300ms});
    gate->open();
    ASSERT_TRUE(answer);
    ASSERT_FALSE(answer->has_value());
    EXPECT_EQ(answer->error().code, TransportError::Code::timedOut);
    EXPECT_FALSE(answer->error().description.empty());
}

TEST_F(QtHTTPTransportTest, AnAnswerLargerThanTheRequestsLimitFailsAndOneAtTheLimitArrives)
{
    constexpr std::uint64_t limit = 1024 * 1024;
    factory.route("GET", "/large", fake::Reply::bytes(200, std::string(3 * limit, 'v')));
    factory.route("GET", "/fits", fake::Reply::bytes(200, std::string(limit, 'v')));
    const auto large = fetch({.url = factory.baseUrl() + "/large", .maxBody = limit});
    ASSERT_TRUE(large);
    ASSERT_FALSE(large->has_value());
    EXPECT_EQ(large->error().description, "It's over 1 MB.");
    const auto fits = fetch({.url = factory.baseUrl() + "/fits", .maxBody = limit});
    ASSERT_TRUE(fits);
    ASSERT_TRUE(fits->has_value()) << fits->error().description;
    EXPECT_EQ((*fits)->body.size(), limit);
}

TEST_F(QtHTTPTransportTest, ACancelledCallNeverCompletes)
{
    const auto gate = std::make_shared<Gate>();
    std::atomic<bool> arrived = false;
    factory.route("GET", "/held", [gate, &arrived](const fake::HttpRequest&) {
        arrived = true;
        gate->waitOpen();
        return fake::Reply::text(200, "held");
    });
    factory.route("GET", "/after", fake::Reply::text(200, "after"));

    bool completed = false;
    HTTPCall call = transport.send({.url = factory.baseUrl() + "/held"},
                                   [&completed](HTTPTransport::Answer) { completed = true; });
    ASSERT_TRUE(waitUntil([&arrived] { return arrived.load(); }));
    call.cancel();
    EXPECT_FALSE(call.pending());
    gate->open();

    const auto after = fetch({.url = factory.baseUrl() + "/after"});
    ASSERT_TRUE(after && after->has_value());
    EXPECT_EQ((*after)->body, "after");
    ASSERT_TRUE(executorDrained());
    EXPECT_FALSE(completed);
}

TEST_F(QtHTTPTransportTest, ACompletionRunsLaterNeverInsideSend)
{
    factory.route("GET", "/plain", fake::Reply::text(200, "plain"));
    bool completed = false;
    const HTTPCall call = transport.send({.url = factory.baseUrl() + "/plain"},
                                         [&completed](HTTPTransport::Answer) { completed = true; });
    EXPECT_FALSE(completed);
    EXPECT_TRUE(call.pending());
    EXPECT_TRUE(waitUntil([&completed] { return completed; }));
    EXPECT_FALSE(call.pending());
}

struct UnreachableRow {
    const char* name;
    std::function<std::string(fake::FakeFactory&)> url;
    TransportError::Code code;
};

TEST_F(QtHTTPTransportTest, AnUnreachableServerFailsWithTheMatchingCode)
{
    const std::vector<UnreachableRow> rows = {
        {"nothing listens on the port",
         [](fake::FakeFactory& server) {
             server.stop();
             return server.baseUrl() + "/api/name";
         },
         TransportError::Code::cannotConnect},
        {"the host does not exist",
         [](fake::FakeFactory&) { return std::string("http://no-such-host.invalid/api/name"); },
         TransportError::Code::cannotFindHost},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto answer = fetch({.url = row.url(factory), .timeout = 8s});
        ASSERT_TRUE(answer);
        ASSERT_FALSE(answer->has_value());
        EXPECT_EQ(answer->error().code, row.code) << answer->error().description;
        EXPECT_FALSE(answer->error().description.empty());
    }
}

TEST_F(QtHTTPTransportTest, ACredentialDoesNotFollowARedirectToAnotherServer)
{
    fake::FakeFactory elsewhere;
    elsewhere.route("GET", "/landing", fake::Reply::text(200, "landed"));
    const fake::Reply redirect{.status = 302, .headers = {{"Location", elsewhere.baseUrl() + "/landing"}}};
    factory.route("GET", "/moved", redirect);

    const auto withToken = fetch({.url = factory.baseUrl() + "/moved", .headers = {{"Authorization", "Bearer secret"}}});
    ASSERT_TRUE(withToken && withToken->has_value());
    EXPECT_EQ((*withToken)->status, 302);

    const auto withoutToken = fetch({.url = factory.baseUrl() + "/moved"});
    ASSERT_TRUE(withoutToken && withoutToken->has_value());
    EXPECT_EQ((*withoutToken)->status, 200);
    EXPECT_EQ((*withoutToken)->body, "landed");
    for (const auto& request : elsewhere.requests())
        EXPECT_FALSE(request.header("Authorization")) << request.target;
}

// TLS as Qt does it: the system's trust, here widened by the fake's own authority.
TEST(QtHTTPTransportTLS, TalksToATrustedServerAndRefusesAnUntrustedOne)
{
    fake::FakeFactory factory({.tls = true});
    factory.route("GET", "/secure", fake::Reply::text(200, "secret kept"));
    QtExecutor executor;
    QtHTTPTransport transport(executor);
    auto fetch = [&transport](const std::string& url) {
        std::optional<HTTPTransport::Answer> answer;
        transport.send({.url = url}, [&answer](HTTPTransport::Answer result) { answer = std::move(result); });
        EXPECT_TRUE(waitUntil([&answer] { return answer.has_value(); }));
        return answer;
    };

    const auto untrusted = fetch(factory.baseUrl() + "/secure");
    ASSERT_TRUE(untrusted);
    EXPECT_FALSE(untrusted->has_value());

    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    QSslConfiguration trusting = original;
    trusting.addCaCertificates(QSslCertificate::fromData(QByteArray::fromStdString(factory.caCertificatePem())));
    QSslConfiguration::setDefaultConfiguration(trusting);
    QtHTTPTransport trustingTransport(executor);
    std::optional<HTTPTransport::Answer> trusted;
    trustingTransport.send({.url = factory.baseUrl() + "/secure"},
                           [&trusted](HTTPTransport::Answer result) { trusted = std::move(result); });
    const bool answered = waitUntil([&trusted] { return trusted.has_value(); });
    QSslConfiguration::setDefaultConfiguration(original);
    ASSERT_TRUE(answered);
    ASSERT_TRUE(trusted->has_value()) << trusted->error().description;
    EXPECT_EQ((*trusted)->body, "secret kept");
}

struct ErrorCodeRow {
    QNetworkReply::NetworkError error;
    TransportError::Code code;
};

TEST(QtHTTPTransportErrors, QtFailuresReadAsTransportCodes)
{
    const std::vector<ErrorCodeRow> rows = {
        {QNetworkReply::ConnectionRefusedError, TransportError::Code::cannotConnect},
        {QNetworkReply::ProxyConnectionRefusedError, TransportError::Code::cannotConnect},
        {QNetworkReply::RemoteHostClosedError, TransportError::Code::connectionLost},
        {QNetworkReply::ProxyConnectionClosedError, TransportError::Code::connectionLost},
        {QNetworkReply::HostNotFoundError, TransportError::Code::cannotFindHost},
        {QNetworkReply::ProxyNotFoundError, TransportError::Code::cannotFindHost},
        {QNetworkReply::TimeoutError, TransportError::Code::timedOut},
        {QNetworkReply::ProxyTimeoutError, TransportError::Code::timedOut},
        {QNetworkReply::TemporaryNetworkFailureError, TransportError::Code::notConnected},
        {QNetworkReply::NetworkSessionFailedError, TransportError::Code::notConnected},
        {QNetworkReply::SslHandshakeFailedError, TransportError::Code::other},
        {QNetworkReply::UnknownNetworkError, TransportError::Code::other},
    };
    for (const auto& row : rows)
        EXPECT_EQ(QtHTTPTransport::errorCode(row.error), row.code) << row.error;
}

TEST(QtExecutorTests, WorkPostedFromAnyThreadRunsOnTheApplicationThread)
{
    QtExecutor executor;
    QThread* ranOn = nullptr;
    std::thread poster([&executor, &ranOn] { executor.post([&ranOn] { ranOn = QThread::currentThread(); }); });
    poster.join();
    EXPECT_EQ(ranOn, nullptr);
    ASSERT_TRUE(waitUntil([&ranOn] { return ranOn != nullptr; }));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

TEST(QtExecutorTests, WorkStillQueuedWhenTheExecutorGoesIsDropped)
{
    bool ran = false;
    {
        QtExecutor executor;
        executor.post([&ran] { ran = true; });
    }
    QtExecutor later;
    bool laterRan = false;
    later.post([&laterRan] { laterRan = true; });
    ASSERT_TRUE(waitUntil([&laterRan] { return laterRan; }));
    EXPECT_FALSE(ran);
}

}  // namespace
