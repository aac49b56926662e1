#include "ClientFixture.h"

namespace livetest {
namespace {

using Phase = ZezuzozClient::Phase;

class ClientSignIn : public ClientFixture {
protected:
    std::optional<std::string> storedToken(const boost::urls::url& server)
    {
        std::optional<std::optional<std::string>> token;
        Keychain(std::string(ZezuzozClient::keychainService), keychain).read(SavedZezuzoz::key(server), [&](auto result) {
            token = result ? *result : std::nullopt;
        });
        EXPECT_TRUE(waitUntil([&] { return token.has_value(); }));
        return token.value_or(std::nullopt);
    }

    bool switchTo(const SavedZezuzoz& factory)
    {
        std::optional<bool> switched;
        client().switchTo(factory, [&](bool result) { switched = result; });
        EXPECT_TRUE(waitUntil([&] { return switched.has_value(); }));
        return switched.value_or(false);
    }

    const SavedZezuzoz& saved(const tarvo::fake::FakeFactory& of)
    {
        const std::string key = SavedZezuzoz::key(boost::urls::url(of.baseUrl()));
        for (const SavedZezuzoz& entry : client().savedFactories())
            if (entry.id() == key)
                return entry;
        throw std::runtime_error("not saved: " + key);
    }

    // Signs in to another factory and waits until its socket is open there.
    void signInTo(tarvo::fake::FakeFactory& other, std::string token)
    {
        other.addMemberToken(token);
        ZezuzozAPI::SignInResult result = signInResult(token);
        result.server = boost::urls::url(other.baseUrl());
        client().signIn(result);
        connectionAt(other, 0);
        ASSERT_TRUE(waitUntil([&] { return client().status().phase == Phase::awaitingSnapshot; }));
    }

    // The factory's connection number `index` (from 0), once the client has opened it; the event
    // loop runs meanwhile, since the client's socket lives on it.
    static std::optional<FakeSocket> connectionAt(tarvo::fake::FakeFactory& of, std::size_t index)
    {
        if (!waitUntil([&] { return of.connections(Endpoint::Client).size() > index; }))
            return std::nullopt;
        return of.connections(Endpoint::Client).at(index);
    }

    Keychain::Result<void> signOut()
    {
        std::optional<Keychain::Result<void>> removed;
        client().signOut([&](Keychain::Result<void> result) { removed = result; });
        EXPECT_TRUE(waitUntil([&] { return removed.has_value(); }));
        return removed.value_or(Keychain::Result<void>());
    }
};

// A sign-in's keyring answer that comes after the client is gone (the app quit right after signing in)
// runs nothing of it.
TEST_F(ClientSignIn, AKeyringAnswerAfterTheClientIsGoneRunsNothingOfIt)
{
    auto store = std::make_shared<HeldKeychain>();
    auto gone = makeClient(store);
    bool answered = false;
    gone->signIn(signInResult(), [&](Keychain::Result<void>) { answered = true; });
    ASSERT_FALSE(store->held.empty());
    gone.reset();
    store->answer();
    EXPECT_FALSE(answered);
}

// The device-code sign-in's result signs the client in and its token opens the live socket.
TEST_F(ClientSignIn, DeviceCodeSignInConnectsWithItsToken)
{
    const boost::urls::url server(factory.baseUrl());
    std::optional<ZezuzozAPI::Result<ZezuzozAPI::DeviceCode>> started;
    ZezuzozAPI::startDeviceFlow(transport, server, [&](auto result) { started = std::move(result); });
    ASSERT_TRUE(waitUntil([&] { return started.has_value(); }));
    ASSERT_TRUE(*started) << ZezuzozAPI::describe(started->error());

    factory.approveDeviceSignIn(tarvo::fake::SignIn{"device-token", R"({"login":"tester","role":"member"})", "acme"});
    std::optional<ZezuzozAPI::SignInResult> result;
    ZezuzozAPI::pollDeviceFlow(transport, server, (*started)->deviceCode, "test", [&](auto polled) {
        ASSERT_TRUE(polled) << ZezuzozAPI::describe(polled.error());
        result = **polled;
    });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    result->server = server;

    client().signIn(*result);
    FakeSocket socket = nextSocket();
    EXPECT_EQ(socket.upgrade().bearer(), "device-token");
    EXPECT_EQ(storedToken(server), "device-token");
    EXPECT_EQ(client().signedInMember()->login, "tester");
    EXPECT_EQ(defaults.data("zezuzozURL"), std::string(server.buffer()));
    ASSERT_EQ(client().savedFactories().size(), 1u);
    EXPECT_EQ(client().savedFactories().front().name, "acme");
}

// A restart, a wake and a switch to the factory already shown all bring the restored factory live.
TEST_F(ClientSignIn, TheRememberedFactoryIsLiveAgainAfterARestart)
{
    signIn();
    nextSocket();
    auto restarted = makeClient();
    EXPECT_TRUE(restarted->restoring());
    ASSERT_TRUE(waitUntil([&] { return restarted->isSignedIn(); }));
    EXPECT_FALSE(restarted->restoring());
    EXPECT_EQ(restarted->server(), boost::urls::url(factory.baseUrl()));
    EXPECT_EQ(restarted->token(), std::string(memberToken));
    FakeSocket socket = nextSocket();
    EXPECT_EQ(socket.upgrade().bearer(), std::string(memberToken));
    socket.sendText(text(Wire::ServerToClient(snapshot())));
    ASSERT_TRUE(waitUntil([&] { return restarted->status().phase == Phase::live; }));
    EXPECT_EQ(restarted->factoryTasks().size(), 2u);

    restarted->woke();
    FakeSocket afterWake = nextSocket();
    afterWake.sendText(text(Wire::ServerToClient(snapshot())));
    EXPECT_TRUE(waitUntil([&] { return restarted->hasSnapshot() && restarted->status().phase == Phase::live; }));

    bool switched = false;
    restarted->switchTo(saved(factory), [&](bool done) { switched = done; });
    EXPECT_TRUE(switched);
    EXPECT_EQ(restarted->status().phase, Phase::live);
}

TEST_F(ClientSignIn, ARememberedFactoryWithoutItsTokenAsksForANewSignIn)
{
    signIn();
    nextSocket();
    auto emptied = std::make_shared<MemoryKeychainBackend>(executor);
    auto restarted = makeClient(emptied);
    bool missing = false;
    QObject::connect(&restarted->records(), &ZezuzozRecords::tokenMissing, [&] { missing = true; });
    ASSERT_TRUE(waitUntil([&] { return missing; }));
    EXPECT_FALSE(restarted->restoring());
    EXPECT_FALSE(restarted->isSignedIn());
    EXPECT_EQ(restarted->status().phase, Phase::signedOut);
}

// Everything learned from one factory goes when switching: nothing of it shows in, or is sent
// to, the next one.
TEST_F(ClientSignIn, SwitchingFactoriesLeavesNothingBehind)
{
    tarvo::fake::FakeFactory other;
    signInTo(other, "other-token");

    factory.route("GET", "/icon/" + iconId, tarvo::fake::Reply::bytes(200, redPng(), "image/png"));
    factory.route("GET", "/api/tasks/t1/threads", tarvo::fake::Reply::json(200, "[]"));
    Wire::ServerToClientSnapshot first = snapshot();
    first.notes = {Wire::Note{"n1", "tester", "Secret", "body", 1, std::nullopt}};
    first.memories = std::vector<Wire::Memory>{{.id = "mem1"}};
    first.icon = "/icon/" + iconId;
    FakeSocket socket = goLive(first);
    client().review().loadThreads("t1", "k1", false);
    ASSERT_TRUE(waitUntil([&] { return !client().factoryIcon().icon().isNull() && client().review().threads().contains("t1"); }));
    client().subscribeEvents("m1", "s1");
    client().review().loadCheckLog({"t1", "build"});
    socket.sendText(text(Wire::ServerToClientStats{}));
    socket.sendText(text(Wire::ServerToClientMachineAgentLogin{"m1", {.agent = "claude"}}));
    ASSERT_TRUE(waitUntil([&] { return client().stats() && !client().machines().agentLogins().empty(); }));

    ASSERT_TRUE(switchTo(saved(other)));
    EXPECT_EQ(client().server(), boost::urls::url(other.baseUrl()));
    EXPECT_FALSE(client().hasSnapshot());
    EXPECT_TRUE(client().feed().tasks().empty());
    EXPECT_TRUE(client().notes().empty());
    EXPECT_TRUE(client().memories().empty());
    EXPECT_FALSE(client().stats());
    EXPECT_TRUE(client().machines().agentLogins().empty());
    EXPECT_TRUE(client().review().checkLogs().empty());
    EXPECT_TRUE(client().review().threads().empty());
    EXPECT_TRUE(client().factoryIcon().icon().isNull());
    EXPECT_FALSE(client().factoryIcon().iconLink());
    EXPECT_FALSE(client().sessionStore("s1"));
    EXPECT_EQ(client().eventHolders("s1"), 0);
    EXPECT_TRUE(socket.waitClosed());

    auto next = connectionAt(other, 1);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->upgrade().bearer(), "other-token");
    Wire::ServerToClientSnapshot second = snapshot();
    second.org = "other";
    next->sendText(text(Wire::ServerToClient(second)));
    ASSERT_TRUE(waitUntil([&] { return client().status().phase == Phase::live; }));
    EXPECT_FALSE(waitUntil([&] { return next->frames().size() > 1; }, 300ms)) << "sent to the new factory: " << next->frames().back().data;
    EXPECT_EQ(client().orgName(), "other");
}

TEST_F(ClientSignIn, SwitchingToTheCurrentFactoryChangesNothing)
{
    goLive();
    ASSERT_TRUE(switchTo(saved(factory)));
    EXPECT_TRUE(client().hasSnapshot());
    EXPECT_FALSE(waitUntil([&] { return accepted > 1; }, 300ms));
}

TEST_F(ClientSignIn, SwitchingToAFactoryWithoutATokenIsRefused)
{
    goLive();
    SavedZezuzoz stranger(boost::urls::url("http://127.0.0.1:9"), "x", "x", wallClock);
    EXPECT_FALSE(switchTo(stranger));
    EXPECT_TRUE(client().hasSnapshot());
}

TEST_F(ClientSignIn, SignOutRemovesTheTokenAndEverythingOfTheFactory)
{
    goLive();
    const boost::urls::url server(factory.baseUrl());
    ASSERT_TRUE(signOut());
    EXPECT_FALSE(storedToken(server));
    EXPECT_EQ(keychain->size(), 0u);
    EXPECT_FALSE(client().isSignedIn());
    EXPECT_EQ(client().status().phase, Phase::signedOut);
    EXPECT_TRUE(client().savedFactories().empty());
    EXPECT_FALSE(defaults.data("zezuzozURL"));
    EXPECT_TRUE(client().feed().tasks().empty());
    EXPECT_TRUE(sockets.back().waitClosed());
}

TEST_F(ClientSignIn, SignOutFallsBackToAnotherSavedFactory)
{
    tarvo::fake::FakeFactory other;
    signInTo(other, "other-token");
    wallClock += 1h;
    goLive();
    ASSERT_TRUE(signOut());
    ASSERT_TRUE(waitUntil([&] { return client().isSignedIn(); }));
    EXPECT_EQ(client().server(), boost::urls::url(other.baseUrl()));
    EXPECT_EQ(client().savedFactories().size(), 1u);
    const auto afterSignOut = connectionAt(other, 1);
    ASSERT_TRUE(afterSignOut);
    EXPECT_EQ(afterSignOut->upgrade().bearer(), "other-token");
}

// A token store that fails is reported, never swallowed; the factory is forgotten all the same.
TEST_F(ClientSignIn, ATokenThatCannotBeRemovedIsReported)
{
    auto failing = std::make_shared<FailingKeychain>(executor);
    auto locked = makeClient(failing);
    std::optional<Keychain::Result<void>> stored;
    locked->signIn(signInResult(), [&](Keychain::Result<void> result) { stored = result; });
    ASSERT_TRUE(waitUntil([&] { return stored.has_value(); }));
    EXPECT_FALSE(*stored);
    EXPECT_EQ(locked->notice(), "Couldn't keep the sign-in in the keyring: the keyring is locked");

    std::optional<Keychain::Result<void>> removed;
    locked->signOut([&](Keychain::Result<void> result) { removed = result; });
    ASSERT_TRUE(waitUntil([&] { return removed.has_value(); }));
    EXPECT_FALSE(*removed);
    EXPECT_EQ(locked->notice(), "Couldn't remove the sign-in to 127.0.0.1 from the keyring: the keyring is locked");
    EXPECT_FALSE(locked->isSignedIn());
}

TEST_F(ClientSignIn, OrgNameFallsBackToTheHost)
{
    EXPECT_EQ(client().orgName(), "Zezuzoz");
    EXPECT_EQ(client().serverKey(), "");
    ZezuzozAPI::SignInResult local = signInResult();
    local.org = "local";
    client().signIn(local);
    EXPECT_EQ(client().orgName(), "127.0.0.1");
    EXPECT_EQ(client().serverKey(), SavedZezuzoz::key(boost::urls::url(factory.baseUrl())));
}

} // namespace
} // namespace livetest
