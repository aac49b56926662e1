#include "ClientFixture.h"

#include <TarvoZezuzoz/tests/Models/NativeEvents.h>

namespace livetest {
namespace {

using namespace nativetest;

class ClientSessionStores : public ClientFixture {
protected:
    void deliverEvents(FakeSocket& socket, const std::string& id, std::vector<Wire::SessionEvent> events,
                       const std::function<bool()>& applied)
    {
        deliver(socket, Wire::ServerToClientSessionEvents{"m1", id, std::move(events), false, 0, "ep"}, applied);
    }

    void end(FakeSocket& socket, const std::string& id, std::optional<std::string> by = std::nullopt)
    {
        Wire::SessionEnd ended;
        ended.id = id;
        ended.by = std::move(by);
        socket.sendText(text(Wire::ServerToClient(Wire::ServerToClientSessionEnded{"m1", std::move(ended)})));
        // A later frame tells when the end has been applied.
        deliver(socket, Wire::ServerToClientTaskUpdated{task("after-" + id)},
                [&] { return client().feed().task("after-" + id) != nullptr; });
    }

    bool held(const std::string& id) { return client().sessionStore(id) != nullptr; }
};

// What the factory sends lands in the session's store, and the store tells what waits.
TEST_F(ClientSessionStores, BatchesFillTheSessionsStore)
{
    FakeSocket socket = goLive();
    client().subscribeEvents("m1", "s1");
    deliverEvents(socket, "s1", {prompt("p1", 2), user("u1", 1)},
                  [&] { return held("s1") && client().sessionStore("s1")->prompt().has_value(); });
    const NativeSessionStore& store = *client().sessionStore("s1");
    EXPECT_EQ(store.prompt()->id, "p1");
    EXPECT_EQ(store.turnState(), Wire::TurnState::waiting);
    ASSERT_EQ(store.rows().size(), 1u);
    EXPECT_EQ(store.rows().front().id(), "u1");
}

// A session that ended takes its store with it once no view holds its stream; a running one keeps
// its store, so a view opened again resumes from the cursor.
TEST_F(ClientSessionStores, StoresOfEndedSessionsGo)
{
    FakeSocket socket = goLive();
    int told = 0;
    QObject::connect(&client().records(), &ZezuzozRecords::sessionStoresChanged, &client(), [&told] { ++told; });

    client().subscribeEvents("m1", "running");
    client().unsubscribeEvents("m1", "running");
    EXPECT_TRUE(held("running"));

    client().subscribeEvents("m1", "watched");
    end(socket, "watched");
    EXPECT_TRUE(held("watched"));
    client().subscribeEvents("m1", "watched");
    client().unsubscribeEvents("m1", "watched");
    EXPECT_TRUE(held("watched"));
    client().unsubscribeEvents("m1", "watched");
    EXPECT_FALSE(held("watched"));

    client().subscribeEvents("m1", "left");
    client().unsubscribeEvents("m1", "left");
    const int before = told;
    end(socket, "left", "zezuzoz");
    EXPECT_FALSE(held("left"));
    EXPECT_EQ(told, before + 1);

    // An end that came before a later subscription no longer counts for the new store.
    client().subscribeEvents("m1", "again");
    end(socket, "again");
    client().unsubscribeEvents("m1", "again");
    client().subscribeEvents("m1", "again");
    client().unsubscribeEvents("m1", "again");
    EXPECT_TRUE(held("again"));
    EXPECT_TRUE(held("running"));
}

// Whether an input reached the socket is told to the sender, so nothing typed is lost offline.
TEST_F(ClientSessionStores, SendingInputTellsWhetherItWentOut)
{
    FakeSocket socket = goLive();
    EXPECT_TRUE(client().sendInput("m1", "s1", Wire::SessionInputText{"hi"}));
    socket.drop();
    ASSERT_TRUE(waitUntil([&] { return client().status().phase == ZezuzozClient::Phase::reconnecting; }));
    EXPECT_FALSE(client().sendInput("m1", "s1", Wire::SessionInputText{"lost?"}));
}

} // namespace
} // namespace livetest
