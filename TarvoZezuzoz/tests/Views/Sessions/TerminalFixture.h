#pragma once

// A live terminal against the fake factory's terminal socket, on a clock the test moves.

#include <TarvoZezuzoz/Live/QtExecutor.h>
#include <TarvoZezuzoz/Live/QtHTTPTransport.h>
#include <TarvoZezuzoz/Views/Sessions/LiveTerminal.h>
#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>
#include <TarvoZezuzoz/tests/State/ManualClock.h>

#include <TarvoKit/Client/ZezuzozAPI.h>

#include <testing/FakeFactory.h>

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <boost/url/url.hpp>

#include <memory>
#include <string>
#include <vector>

namespace terminaltest {

using namespace std::chrono_literals;
using tarvo::fake::Endpoint;
using tarvo::fake::FakeSocket;
using tarvo::fake::Frame;
using tarvo::fake::Reply;
using State = TerminalLink::State;

class TerminalFixture : public ::testing::Test {
protected:
    static constexpr std::string_view token = "member-token";

    TerminalFixture() { factory.addMemberToken(std::string(token)); }

    // Sockets the terminal let go of are deleted before the next test.
    ~TerminalFixture() override
    {
        terminal.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The request as the owning screen builds it for machine "m1", session "s1".
    TerminalLink::Request request()
    {
        return [this](int columns, int rows) -> std::optional<HTTPRequest> {
            ++requests;
            auto made = ZezuzozAPI::terminalRequest(boost::urls::url(factory.baseUrl()), token, "m1", "s1", columns, rows);
            return made ? std::optional<HTTPRequest>(*made) : std::nullopt;
        };
    }

    LiveTerminal& open(bool readOnly = false, TerminalLink::Request made = {})
    {
        terminal = std::make_unique<LiveTerminal>(made ? std::move(made) : request(),
                                                  LiveTerminal::Services{transport, clock}, readOnly);
        QObject::connect(terminal.get(), &LiveTerminal::stateChanged, terminal.get(),
                         [this](const State& state) { states.push_back(state); });
        return *terminal;
    }

    // The next terminal socket the factory accepted, the app's event loop running meanwhile.
    FakeSocket nextSocket()
    {
        EXPECT_TRUE(waitUntil([&] { return factory.connections(Endpoint::Terminal).size() > taken; }))
            << "no terminal socket";
        ++taken;
        auto socket = factory.waitForConnection(Endpoint::Terminal, 1s);
        EXPECT_TRUE(socket) << socket.error();
        return *socket;
    }

    // Opens a terminal and brings it live with `output`.
    FakeSocket live(std::string output = "$ ", bool readOnly = false)
    {
        open(readOnly);
        FakeSocket socket = nextSocket();
        socket.sendBinary(std::move(output));
        EXPECT_TRUE(waitUntil([&] { return terminal->state() == State::live(); }));
        return socket;
    }

    // The frame the app sent at that place on the socket, once it has come.
    static std::optional<Frame> frameAt(const FakeSocket& socket, std::size_t index)
    {
        if (!waitUntil([&] { return socket.frames().size() > index; }))
            return std::nullopt;
        return socket.frames()[index];
    }

    // How the socket ended, the app's event loop running meanwhile.
    static tarvo::fake::Expected<tarvo::fake::CloseInfo> closeOf(const FakeSocket& socket)
    {
        waitUntil([&] { return !socket.isOpen(); });
        return socket.waitClosed(1s);
    }

    bool waitForState(const State& state)
    {
        return waitUntil([&] { return terminal->state() == state; });
    }

    // Runs what the event loop has queued now, for checks that something did not happen.
    static void drain()
    {
        for (int round = 0; round < 5; ++round)
            QCoreApplication::processEvents();
    }

    std::string row(int index) const { return terminal->view().screen().rowText(index).toStdString(); }

    tarvo::fake::FakeFactory factory;
    QtExecutor executor;
    QtHTTPTransport transport{executor};
    ManualClock clock;
    std::unique_ptr<LiveTerminal> terminal;
    std::vector<State> states;
    int requests = 0;
    std::size_t taken = 0;
};

} // namespace terminaltest
