#pragma once

// A client as the HTTP-side parts see it, for tests: a real feed state and the real Qt transport,
// a server address and token the test sets, a generation it moves, and every message and notice
// kept for inspection.

#include <TarvoZezuzoz/Live/QtExecutor.h>
#include <TarvoZezuzoz/Live/QtHTTPTransport.h>
#include <TarvoZezuzoz/Live/ZezuzozClientLink.h>

#include <TarvoKit/Client/FeedState.h>
#include <TarvoKit/Wire/ClientMessage.h>
#include <TarvoKit/Wire/ServerToClient.h>

#include <testing/FakeFactory.h>

#include <atomic>
#include <string>
#include <vector>

// The Qt transport, counting the answers it hands on, so that a test can wait for an answer that
// the part under test is expected to drop.
class CountingTransport final : public HTTPTransport {
public:
    explicit CountingTransport(Executor& executor) : HTTPTransport(executor), m_inner(executor) {}

    int answered() const { return m_answered; }

protected:
    std::function<void()> start(const HTTPRequest& request, Finish finish) override
    {
        HTTPCall call = m_inner.send(request, [this, finish = std::move(finish)](Answer answer) {
            ++m_answered;
            finish(std::move(answer));
        });
        return [call]() mutable { call.cancel(); };
    }

private:
    QtHTTPTransport m_inner;
    std::atomic<int> m_answered = 0;
};

class TestClientLink final : public ZezuzozClientLink {
public:
    static constexpr const char* token_ = "member-token";

    explicit TestClientLink(tarvo::fake::FakeFactory& factory) : m_transport(m_executor)
    {
        factory.addMemberToken(token_);
        signIn(factory.baseUrl());
    }

    void signIn(const std::string& server, std::string token = token_)
    {
        m_server = boost::urls::url(server);
        m_token = std::move(token);
        ++m_generation;
    }
    void signOut()
    {
        m_server.reset();
        m_token.reset();
        ++m_generation;
    }
    void nextGeneration() { ++m_generation; }
    void apply(Wire::ServerToClient message) { m_feed.apply(std::move(message)); }
    void refuseSends(bool refuse) { m_refuse = refuse; }

    std::optional<boost::urls::url> server() const override { return m_server; }
    std::optional<std::string> token() const override { return m_token; }
    std::uint64_t generation() const override { return m_generation; }
    const FeedState& feed() const override { return m_feed; }
    bool send(const Wire::ClientMessage& message) override
    {
        sent.push_back(message);
        return !m_refuse;
    }
    void showNotice(std::string text) override { notices.push_back(std::move(text)); }
    HTTPTransport& transport() override { return m_transport; }

    int answered() const { return m_transport.answered(); }
    QtExecutor& executor() { return m_executor; }

    std::vector<Wire::ClientMessage> sent;
    std::vector<std::string> notices;

private:
    QtExecutor m_executor;
    CountingTransport m_transport;
    FeedState m_feed;
    std::optional<boost::urls::url> m_server;
    std::optional<std::string> m_token;
    std::uint64_t m_generation = 0;
    bool m_refuse = false;
};
