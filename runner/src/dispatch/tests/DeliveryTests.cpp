// What the kind table says of the messages the runner sends: an answer too big to send is replaced by
// its row's failure reply, and a report by nothing.
#include "dispatch/Delivery.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

namespace out = protocol::outbound;

TEST(Delivery, OversizedAnswersGetAnErrorReplyAndReportsNone) {
    const std::pair<std::size_t, std::string> sizes[] = {{4194305, "4.0"}, {5000000, "4.8"}, {4456448, "4.2"}};
    for (const auto& [size, shown] : sizes) {
        const auto reply = dispatch::oversized(out::SessionCaptured{"q", "huge", std::nullopt}, size);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->to_text(), R"({"type":"session.captured","reqId":"q","text":"","error":"The answer was too big to send ()" +
                                        shown + R"( MB)."})");
    }
    out::FsListing listing{"r", "~/a", {{"x", false}}, true, std::string("c"), std::nullopt};
    EXPECT_EQ(dispatch::oversized(listing, 5000000)->to_text(),
              R"({"type":"fs.listing","reqId":"r","path":"~/a","entries":[],"error":"The answer was too big to send (4.8 MB)."})");
    // A path past any folder's length is cut where a character ends, and the reply says so.
    out::FsListing long_path{"r", std::string(4095, 'a') + "\u00e9" + std::string(1000, 'b'), {}, false,
                             std::nullopt, std::nullopt};
    EXPECT_EQ(dispatch::oversized(long_path, 5000000)->to_text(),
              R"({"type":"fs.listing","reqId":"r","path":")" + std::string(4095, 'a') +
                  R"(","entries":[],"error":"The answer was too big to send (4.8 MB). Its path is cut to its first 4095 bytes."})");
    EXPECT_EQ(dispatch::oversized(out::FolderResult{"q", protocol::Failure{"x"}}, 5000000)->to_text(),
              R"({"type":"folder.result","reqId":"q","error":"The answer was too big to send (4.8 MB)."})");
    EXPECT_TRUE(dispatch::oversized(out::TaskImagesFetched{"q", {}, std::nullopt}, 5000000));
    EXPECT_TRUE(dispatch::oversized(out::FileChunk{"q", protocol::Failure{"x"}}, 5000000));
    EXPECT_TRUE(dispatch::oversized(out::DraftDone{"d", std::string("o"), std::nullopt}, 5000000));
    EXPECT_FALSE(dispatch::oversized(out::Worktrees{}, 5000000));
    EXPECT_FALSE(dispatch::oversized(out::Thumb{}, 5000000));
}

}  // namespace
