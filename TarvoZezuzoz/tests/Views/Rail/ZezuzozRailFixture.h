#pragma once

// The main window signed in to two fake factories on loopback, both saved: first "beta" (the other
// factory), then the fixture's own "acme", which is current and live.

#include <TarvoZezuzoz/tests/Shell/ShellFixture.h>

namespace railtest {

using namespace std::chrono_literals;
using livetest::Endpoint;
using livetest::FakeSocket;
using livetest::waitUntil;

class TwoFactories : public shelltest::ShellFixture {
protected:
    static constexpr std::string_view otherToken = "other-token";

    TwoFactories() { other.addMemberToken(std::string(otherToken)); }

    static std::string keyOf(const tarvo::fake::FakeFactory& factory) { return SavedZezuzoz::key(boost::urls::url(factory.baseUrl())); }

    std::size_t otherConnections() const { return other.connections(Endpoint::Client).size(); }

    // Signs in to the other factory, then brings the fixture's own factory live over it.
    FakeSocket liveWithTwo()
    {
        state();
        ZezuzozAPI::SignInResult result = signInResult(std::string(otherToken));
        result.server = boost::urls::url(other.baseUrl());
        result.org = "beta";
        bool stored = false;
        client().signIn(result, [&](Keychain::Result<void> kept) { stored = kept.has_value(); });
        EXPECT_TRUE(waitUntil([&] { return stored && otherConnections() > 0; }));
        return live();
    }

    // Waits until the client shows the factory and has opened a new connection to it.
    bool switchedTo(const tarvo::fake::FakeFactory& factory, std::size_t connectionsBefore)
    {
        return waitUntil([&] {
            return client().isSignedIn() && client().serverKey() == keyOf(factory) &&
                   factory.connections(Endpoint::Client).size() > connectionsBefore;
        });
    }

    tarvo::fake::FakeFactory other;
};

} // namespace railtest
