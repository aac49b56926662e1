#include <TarvoKit/Wire/ScratchJSON.h>

#include <TarvoKit/Wire/ServerToClient.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Whatever the arena held before, a text reads as parseJSON reads it, errors included.
TEST(ScratchJSON, ReadsEveryTextAsParseJSONDoes)
{
    std::string large = "[";
    for (int i = 0; i < 20'000; ++i) {
        large += "{\"id\":\"task-";
        large += std::to_string(i);
        large += "\",\"n\":";
        large += std::to_string(i);
        large += "},";
    }
    large += "null]";
    const char* const texts[] = {
        "{\"type\":\"toast\",\"text\":\"hi\"}",
        "[1, 2.5, -3, true, null, \"s\"]",
        "",
        "{\"a\":",
        "{\"a\":1} trailing",
        "\"\\ud800\"",
        large.c_str(),
        "{\"after\":\"the large one\"}",
        "nul",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(std::string(text).substr(0, 40));
        const Wire::ScratchJSON scratch(text);
        const auto expected = Wire::parseJSON(text);
        ASSERT_EQ(scratch.parsed().has_value(), expected.has_value());
        if (expected)
            EXPECT_EQ(*scratch.parsed(), *expected);
        else
            EXPECT_EQ(scratch.parsed().error(), expected.error());
    }
}

// A second scratch parse while the first is still read keeps both trees whole.
TEST(ScratchJSON, NestedParsesKeepTheirOwnTrees)
{
    const Wire::ScratchJSON outer("{\"outer\":[1,2,3]}");
    {
        const Wire::ScratchJSON inner("{\"inner\":\"value\"}");
        EXPECT_EQ(inner.parsed()->at("inner").as_string(), "value");
    }
    const Wire::ScratchJSON again("{\"again\":true}");
    EXPECT_EQ(outer.parsed()->at("outer").as_array().size(), 3u);
    EXPECT_TRUE(again.parsed()->at("again").as_bool());
}

// The live connection's frames read through the scratch arena as decodeJSON reads them.
TEST(ScratchJSON, FramesReadAsDecodeJSONReadsThem)
{
    const char* const texts[] = {
        "{\"type\":\"toast\",\"text\":\"Merged\"}",
        "{\"type\":\"toast\"}",
        "{\"type\":\"toast\",\"text\":7}",
        "{\"type\":\"nothing.known\",\"x\":1}",
        "not json",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const Wire::ServerFrame frame = Wire::readServerFrame(text);
        const auto expected = Wire::decodeJSON<Wire::ServerToClient>(text);
        ASSERT_EQ(frame.message.has_value(), expected.has_value());
        if (expected)
            EXPECT_EQ(*frame.message, *expected);
        else
            EXPECT_EQ(frame.error, expected.error());
    }
}

} // namespace
