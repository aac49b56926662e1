#include "base/SecretValues.h"
#include "base/TextMessage.h"

#include <algorithm>
#include <boost/json.hpp>
#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sstream>

namespace json = boost::json;

namespace {

// A stand-in for the runner's outgoing union: one answer kind that has a short replacement, one that has none.
struct Message {
    std::string type;
    std::string reqId;
    std::string text;
    std::optional<std::string> error;

    json::value to_json() const {
        json::object o;
        o["type"] = type;
        o["reqId"] = reqId;
        o["text"] = text;
        if (error) o["error"] = *error;
        return o;
    }
    std::string to_text() const { return json::serialize(to_json()); }
    static std::optional<Message> oversized(const Message& m, std::size_t size) {
        if (m.type != "session.captured") return std::nullopt;
        char size_text[32];
        std::snprintf(size_text, sizeof size_text, "%.1f", static_cast<double>(size) / 1048576.0);
        return Message{m.type, m.reqId, "", std::string("The answer was too big to send (") + size_text + " MB)."};
    }
};

// The gate's text of a stand-in, replaced when too big as its kind says.
template <class M>
auto text_of(const M& m) {
    return runner::text_message(m, [&m](std::size_t size) { return M::oversized(m, size); });
}

// A message whose text is exactly `bytes` long.
Message sized(const std::string& type, std::size_t bytes) {
    Message m{type, "r1", "", std::nullopt};
    const std::size_t frame = m.to_text().size();
    m.text.assign(bytes - frame, 'x');
    return m;
}

class TextMessage : public ::testing::Test {
protected:
    void SetUp() override {
        secrets::forget_all();
        previous = spdlog::default_logger();
        auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
        sink->set_pattern("%l %v");
        spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink));
    }
    void TearDown() override {
        secrets::forget_all();
        spdlog::set_default_logger(previous);
    }
    std::ostringstream log;
    std::shared_ptr<spdlog::logger> previous;
};

TEST_F(TextMessage, SizeLimitBoundary) {
    struct Case {
        const char* name;
        const char* type;
        std::size_t bytes;
        bool sent_unchanged;
        bool replaced;
    };
    const Case cases[] = {
        {"one below", "session.captured", runner::max_frame_bytes - 1, true, false},
        {"exactly the limit", "session.captured", runner::max_frame_bytes, true, false},
        {"one over, with a replacement", "session.captured", runner::max_frame_bytes + 1, false, true},
        {"one over, without a replacement", "usage", runner::max_frame_bytes + 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.str("");
        const Message m = sized(c.type, c.bytes);
        const auto result = text_of(m);
        ASSERT_TRUE(result);
        if (c.sent_unchanged) {
            ASSERT_TRUE(*result);
            EXPECT_EQ(**result, m.to_text());
            EXPECT_TRUE(log.str().empty());
            continue;
        }
        EXPECT_NE(log.str().find("warning not sending a 4194305 byte message (over 4194304): {\"type\":"),
                  std::string::npos);
        if (c.replaced) {
            ASSERT_TRUE(*result);
            EXPECT_EQ(**result, R"({"type":"session.captured","reqId":"r1","text":"","error":"The answer was too big to send (4.0 MB)."})");
        } else {
            EXPECT_FALSE(*result);
        }
    }
}

// A replacement as big as the answer would be refused as the answer was: the message is dropped, with one
// log line, and no secret reaches the factory through a replacement either.
TEST_F(TextMessage, AReplacementIsGatedLikeTheMessage) {
    Message too_big{"session.captured", std::string(runner::max_frame_bytes, 'r'), "t", std::nullopt};
    const auto dropped = text_of(too_big);
    ASSERT_TRUE(dropped);
    EXPECT_FALSE(*dropped);
    const std::string line = log.str();
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line.substr(0, 300);
    EXPECT_NE(line.find("not sending a 4194353 byte message (over 4194304), nor its 4194403 byte error reply"),
              std::string::npos)
        << line.substr(0, 300);

    secrets::remember("hunter2-key");
    Message secret = sized("session.captured", runner::max_frame_bytes + 1);
    secret.reqId = "hunter2-key";
    const auto replaced = text_of(secret);
    ASSERT_TRUE(replaced && *replaced);
    EXPECT_EQ((*replaced)->find("hunter2"), std::string::npos) << **replaced;
}

TEST_F(TextMessage, PreviewNeverCutsACharacter) {
    Message m{"usage", "r1", "", std::nullopt};
    // The text starts at byte 37, so two-byte characters from there put byte 60 inside one.
    std::string filler;
    while (filler.size() < runner::max_frame_bytes) filler += "\xC3\xA9";
    m.text = filler;
    ASSERT_TRUE(text_of(m));
    EXPECT_NE(log.str().find("(over 4194304): \u2026"), std::string::npos) << log.str().substr(0, 200);
}

TEST_F(TextMessage, SecretsAreScrubbedFromValuesOnly) {
    secrets::remember("hunter2");
    secrets::remember("hunter2-longer");
    Message m{"session.captured", "hunter2", "a hunter2-longer b hunter2", std::nullopt};
    const auto result = text_of(m);
    ASSERT_TRUE(result && *result);
    // Written through the tree: keys in ascending byte order, as the size fitting counts them.
    EXPECT_EQ(**result, R"({"reqId":"***","text":"a *** b ***","type":"session.captured"})");

    struct Keyed : Message {
        json::value to_json() const { return json::object{{"type", "x"}, {"hunter2", "hunter2"}}; }
        std::string to_text() const { return json::serialize(to_json()); }
        static std::optional<Keyed> oversized(const Keyed&, std::size_t) { return std::nullopt; }
    };
    const auto keyed = text_of(Keyed{});
    ASSERT_TRUE(keyed && *keyed);
    EXPECT_EQ(**keyed, R"({"hunter2":"***","type":"x"})");
}

TEST_F(TextMessage, ValuesShorterThanSixCharactersAreNotSecrets) {
    const std::string five = "\u00e9\u00e9\u00e9\u00e9\u00e9";  // ten bytes, five characters
    for (const char* value : {"1", "true", five.c_str(), "abc123"}) secrets::remember(value);
    const auto result = text_of(Message{"session.captured", "1", "true " + five + " abc123", std::nullopt});
    ASSERT_TRUE(result && *result);
    EXPECT_EQ(**result, R"({"reqId":"1","text":"true )" + five + R"( ***","type":"session.captured"})");
}

TEST_F(TextMessage, KeepsFieldOrderWithoutSecrets) {
    const auto result = text_of(Message{"session.captured", "r", "t", std::string("e")});
    ASSERT_TRUE(result && *result);
    EXPECT_EQ(**result, R"({"type":"session.captured","reqId":"r","text":"t","error":"e"})");
}

TEST_F(TextMessage, InvalidUtf8BecomesReplacementCharacters) {
    for (const bool with_secret : {false, true}) {
        if (with_secret) secrets::remember("s3cret");
        std::optional<std::string> text;
        EXPECT_NO_THROW({
            auto result = text_of(Message{"session.captured", "r", "bad\xFF\xC3(", std::nullopt});
            ASSERT_TRUE(result);
            text = *result;
        });
        ASSERT_TRUE(text);
        EXPECT_NE(text->find("bad\xEF\xBF\xBD\xEF\xBF\xBD("), std::string::npos) << *text;
    }
}

TEST_F(TextMessage, SerialisationFailureIsAnError) {
    struct Throws : Message {
        json::value to_json() const { throw std::runtime_error("no"); }
        std::string to_text() const { throw std::runtime_error("no"); }
        static std::optional<Throws> oversized(const Throws&, std::size_t) { return std::nullopt; }
    };
    const auto result = text_of(Throws{});
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().chain(), "writing a message for the factory: no");
}

}  // namespace
