#include <TarvoKit/Wire/ClientMessage.h>
#include <TarvoKit/Wire/OutboundMessage.h>

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

namespace {

using namespace Wire;

// A message written from its payload alone reads back as the union's message of that kind.
TEST(OutboundMessage, WritesWhatTheUnionWrites)
{
    static_assert(clientKind<ClientMessageTasksOlder>() == "tasks.older");
    static_assert(clientKind<ClientMessageSubscribe>() == "subscribe");
    const ClientMessageTasksOlder older{"g", 80, "c", 10};
    const auto text = outbound(older);
    ASSERT_TRUE(text);
    EXPECT_EQ(boost::json::parse(*text), boost::json::parse(*encodeJSON(ClientMessage(older))));
    const auto read = decodeJSON<ClientMessage>(*text);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, ClientMessage(older));
    EXPECT_EQ(*outbound(ClientMessageSubscribe{}), R"({"type":"subscribe"})");
}

} // namespace
