#include "ClientFixture.h"

namespace livetest {
namespace {

using Phase = ZezuzozClient::Phase;

class ClientSessions : public ClientFixture {
protected:
    // The frames of a socket of one kind, as JSON.
    static std::vector<boost::json::value> framesOf(const FakeSocket& socket, std::string_view kind)
    {
        std::vector<boost::json::value> frames;
        for (const auto& frame : sent(socket))
            if (frame.as_object().at("type").as_string() == kind)
                frames.push_back(frame);
        return frames;
    }

    static Wire::SessionEvent userEvent(std::string id, std::uint64_t seq)
    {
        Wire::SessionEventUser event;
        event.id = std::move(id);
        event.session = "s1";
        event.seq = seq;
        return event;
    }

    void dropAndReconnect(FakeSocket& socket)
    {
        socket.drop();
        ASSERT_TRUE(waitUntil([&] { return client().status().phase == Phase::reconnecting; }));
        ASSERT_TRUE(timers->fire("live.reconnect"));
        socket = nextSocket();
    }
};

// Every holder sends its own subscription; only the last one to go unsubscribes on the wire.
TEST_F(ClientSessions, SubscriptionsAreCountedPerView)
{
    FakeSocket socket = goLive();
    client().subscribeEvents("m1", "s1");
    client().subscribeEvents("m1", "s1");
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "session.subscribeEvents").size() == 2; }));
    EXPECT_EQ(framesOf(socket, "session.subscribeEvents")[0], json(R"({"type":"session.subscribeEvents","machine":"m1","id":"s1"})"));
    EXPECT_EQ(client().eventHolders("s1"), 2);

    client().unsubscribeEvents("m1", "s1");
    EXPECT_EQ(client().eventHolders("s1"), 1);
    client().unsubscribeEvents("m1", "s1");
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "session.unsubscribeEvents").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "session.unsubscribeEvents")[0], json(R"({"type":"session.unsubscribeEvents","machine":"m1","id":"s1"})"));
    EXPECT_EQ(client().eventHolders("s1"), 0);
    client().unsubscribeEvents("m1", "s9");
    EXPECT_FALSE(waitUntil([&] { return framesOf(socket, "session.unsubscribeEvents").size() > 1; }, 200ms));
}

// A held subscription survives a drop and resumes after the next snapshot from the store's cursor.
TEST_F(ClientSessions, SubscriptionsResumeAfterEachSnapshotWithTheCursor)
{
    FakeSocket socket = goLive();
    client().subscribeEvents("m1", "s1");
    deliver(socket, Wire::ServerToClientSessionEvents{"m1", "s1", {userEvent("e2", 2), userEvent("e1", 1)}, false, 3, "ep1"},
            [&] { return client().sessionStore("s1") && client().sessionStore("s1")->events().size() == 2; });
    EXPECT_EQ(client().sessionStore("s1")->lastSeq(), 2u);

    dropAndReconnect(socket);
    EXPECT_TRUE(framesOf(socket, "session.subscribeEvents").empty());
    socket.sendText(text(Wire::ServerToClient(snapshot())));
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "session.subscribeEvents").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "session.subscribeEvents")[0],
              json(R"({"type":"session.subscribeEvents","machine":"m1","id":"s1","since":2,"epoch":"ep1"})"));
}

TEST_F(ClientSessions, EventsOfAnUnheldSessionAreDropped)
{
    FakeSocket socket = goLive();
    deliver(socket, Wire::ServerToClientSessionEvents{"m1", "s2", {userEvent("e1", 1)}, false, 2, "ep"},
            [&] { return true; });
    deliver(socket, Wire::ServerToClientTaskUpdated{task("after")}, [&] { return client().feed().task("after") != nullptr; });
    EXPECT_FALSE(client().sessionStore("s2"));
}

// A stream that never answers shows as unavailable; one that answered once is only marked by the
// factory's own error.
TEST_F(ClientSessions, UnansweredOrFailedStreamsShowAsUnavailable)
{
    FakeSocket socket = goLive();
    client().subscribeEvents("m1", "s1");
    client().subscribeEvents("m1", "s2");
    ASSERT_TRUE(timers->fire("events.s1"));
    EXPECT_TRUE(client().sessionStore("s1")->unavailable());

    deliver(socket, Wire::ServerToClientSessionEvents{"m1", "s2", {userEvent("e1", 1)}, false, 2, "ep"},
            [&] { return client().sessionStore("s2")->received(); });
    ASSERT_TRUE(timers->fire("events.s2"));
    EXPECT_FALSE(client().sessionStore("s2")->unavailable());
    deliver(socket, Wire::ServerToClientError{"runner offline", "events:s2"}, [&] { return client().sessionStore("s2")->unavailable(); });
    EXPECT_FALSE(client().notice());
}

TEST_F(ClientSessions, APromptAnswerIsMarkedForAFewSeconds)
{
    FakeSocket socket = goLive();
    client().sendInput("m1", "s1", Wire::SessionInputKey{"p1", "2"});
    EXPECT_FALSE(client().sessionStore("s1"));
    client().subscribeEvents("m1", "s1");
    client().sendInput("m1", "s1", Wire::SessionInputKey{"p1", "2"});
    EXPECT_EQ(client().sessionStore("s1")->answering(), "2");
    ASSERT_TRUE(timers->fire("answering.s1"));
    EXPECT_FALSE(client().sessionStore("s1")->answering());
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "session.sendInput").size() == 2; }));
    EXPECT_EQ(framesOf(socket, "session.sendInput")[1],
              json(R"({"type":"session.sendInput","machine":"m1","id":"s1","input":{"type":"key","promptId":"p1","key":"2"}})"));
}

class ClientNotes : public ClientSessions {
protected:
    static ZezuzozClient::Note note(std::string id, std::string body)
    {
        return ZezuzozClient::Note{std::move(id), "Title", std::move(body), 0, std::nullopt};
    }
};

// Typing saves once, half a second after the last edit; the factory's id is kept as given.
TEST_F(ClientNotes, EditsAreSavedOnceAfterTheLastKeystroke)
{
    FakeSocket socket = goLive();
    client().updateNotes({note("Note-A", "h")});
    client().updateNotes({note("Note-A", "he")});
    client().updateNotes({note("Note-A", "hey")});
    EXPECT_EQ(timers->delays["note.Note-A"].size(), 3u);
    EXPECT_EQ(timers->delay("note.Note-A"), 500ms);
    ASSERT_TRUE(timers->fire("note.Note-A"));
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "note.save").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "note.save")[0],
              json(R"({"type":"note.save","note":{"id":"Note-A","owner":"tester","title":"Title","body":"hey","updatedAt":0}})"));
}

TEST_F(ClientNotes, AnEditWaitingToBeSavedWinsOverTheFactorysCopy)
{
    FakeSocket socket = goLive();
    client().updateNotes({note("n1", "mine")});
    deliver(socket, Wire::ServerToClientNoteUpdated{Wire::Note{"n1", "tester", "Title", "theirs", 1, std::nullopt}},
            [&] { return true; });
    deliver(socket, Wire::ServerToClientTaskUpdated{task("after")}, [&] { return client().feed().task("after") != nullptr; });
    EXPECT_EQ(client().notes().at(0).body, "mine");
}

// An edit made offline is kept and sent on the next connection to the same factory.
TEST_F(ClientNotes, OfflineEditsAreSentAfterReconnecting)
{
    FakeSocket socket = goLive();
    socket.drop();
    ASSERT_TRUE(waitUntil([&] { return client().status().phase == Phase::reconnecting; }));
    client().updateNotes({note("n1", "written on the train")});
    ASSERT_TRUE(timers->fire("note.n1"));
    ASSERT_TRUE(timers->fire("live.reconnect"));
    socket = nextSocket();
    socket.sendText(text(Wire::ServerToClient(snapshot())));
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "note.save").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "note.save")[0].as_object().at("note").as_object().at("body"), "written on the train");
}

TEST_F(ClientNotes, DeletingANoteCancelsItsSave)
{
    FakeSocket socket = goLive();
    client().updateNotes({note("n1", "draft")});
    client().updateNotes({});
    EXPECT_FALSE(timers->pending("note.n1"));
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "note.delete").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "note.delete")[0], json(R"({"type":"note.delete","id":"n1"})"));
    EXPECT_TRUE(framesOf(socket, "note.save").empty());
}

} // namespace
} // namespace livetest
