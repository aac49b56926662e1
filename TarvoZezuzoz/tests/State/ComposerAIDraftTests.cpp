// An AI draft whose start never reached the factory: the composer must not wait for it forever.

#include <TarvoZezuzoz/tests/State/StateFixture.h>

#include <TarvoZezuzoz/State/Composer.h>

#include <boost/json/serialize.hpp>

namespace statetest {
namespace {

class AIDraftStart : public StateFixture {
protected:
    void writeIdea(const std::string& title)
    {
        ComposeDraft draft;
        draft.goal = "g1";
        draft.title = title;
        state().composer().setDraft(draft);
    }

    // The client message in the socket's frame number `count`, once it arrived.
    std::optional<Wire::ClientMessage> sentMessage(livetest::FakeSocket& socket, std::size_t count)
    {
        if (!livetest::waitUntil([&] { return sent(socket).size() >= count; }))
            return std::nullopt;
        const auto message = Wire::decodeJSON<Wire::ClientMessage>(boost::json::serialize(sent(socket)[count - 1]));
        return message ? std::optional(*message) : std::nullopt;
    }
};

TEST_F(AIDraftStart, OfflineTheStartIsRefusedAndNoDraftIsFollowed)
{
    livetest::FakeSocket socket = live();
    socket.drop();
    ASSERT_TRUE(livetest::waitUntil([&] { return client().status().phase != ZezuzozClient::Phase::live; }));
    writeIdea("Faster login");
    state().composer().draftWithAI();
    EXPECT_FALSE(state().composer().aiDraftID()) << "the card would wait for a draft the factory never heard of";
    EXPECT_FALSE(state().composer().aiDraftPending());
    EXPECT_EQ(state().toast()->text, "You're offline: not sent");
    EXPECT_EQ(state().composer().draft().title, "Faster login");
}

TEST_F(AIDraftStart, AStartTheSocketFailedToSendEndsTheDraftItStarted)
{
    livetest::FakeSocket socket = live();
    writeIdea("Faster login");
    state().composer().draftWithAI();
    const auto first = sentMessage(socket, 2);
    ASSERT_TRUE(first);
    state().composer().draftWithAI();
    const std::optional<std::string> second = state().composer().aiDraftID();
    ASSERT_TRUE(second);
    client().onSendFailed(*first);
    EXPECT_EQ(state().composer().aiDraftID(), second) << "a failure of an earlier start ended the draft that replaced it";

    // The first start, unanswered, was cancelled at the factory when the second replaced it.
    const auto cancelled = sentMessage(socket, 3);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->kind(), "draft.cancel");
    const auto latest = sentMessage(socket, 4);
    ASSERT_TRUE(latest);
    client().onSendFailed(*latest);
    EXPECT_FALSE(state().composer().aiDraftID());
    EXPECT_EQ(state().toast()->text, "Couldn't send: the connection dropped");
    EXPECT_EQ(state().composer().draft().title, "Faster login");
}

} // namespace
} // namespace statetest
