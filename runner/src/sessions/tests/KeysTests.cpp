// Answering an agent's menu prompt: only the showing prompt, only menu numbers and the escape key.
#include "sessions/Keys.h"

#include <gtest/gtest.h>

namespace {

events::EventStream stream_with_prompt() {
    events::EventStream stream(*wire::Uuid::parse("123e4567-e89b-12d3-a456-426614174000"), "claude", std::nullopt, {},
                               [](std::string_view, const wire::Uuid&) { return nullptr; });
    stream.open_prompt(wire::event::Prompt{}, std::string("call-1"));
    return stream;
}

TEST(PromptKeys, OnlyTheShowingPromptTakesKeys) {
    const auto stream = stream_with_prompt();
    const std::string showing = *stream.open_prompt_id();
    events::EventStream quiet(*wire::Uuid::parse("123e4567-e89b-12d3-a456-426614174001"), "claude", std::nullopt, {},
                              [](std::string_view, const wire::Uuid&) { return nullptr; });
    struct Row {
        const events::EventStream* stream;
        std::string prompt;
        std::string key;
        std::string message;
    };
    const Row rows[] = {
        {nullptr, showing, "1", "refused key for prompt " + showing + ": no prompt is showing"},
        {&quiet, showing, "1", "refused key for prompt " + showing + ": no prompt is showing"},
        {&stream, showing + "x", "1", "refused key for prompt " + showing + "x: " + showing + " is showing"},
        {&stream, showing.substr(0, showing.size() - 1), "bad", "refused key for prompt " +
                                                                      showing.substr(0, showing.size() - 1) + ": " +
                                                                      showing + " is showing"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.prompt);
        const auto checked = sessions::native::check_key(row.stream, row.prompt, row.key);
        ASSERT_FALSE(checked);
        EXPECT_EQ(checked.error().message(), row.message);
    }
}

TEST(PromptKeys, MenuNumbersAndEscapeAreTypedAndEverythingElseIsRefused) {
    const auto stream = stream_with_prompt();
    const std::string showing = *stream.open_prompt_id();
    struct Row {
        std::string key;
        std::optional<std::string> bytes;  // none: refused with `message`
        std::string message;
    };
    const Row rows[] = {
        {"1", "1", ""},
        {"12", "12", ""},
        {"0", "0", ""},
        {"00", "00", ""},
        {"Esc", "\x1b", ""},
        {"Escape", "\x1b", ""},
        {"123", std::nullopt, R"(refused key "123": not a menu option)"},
        {"", std::nullopt, R"(refused key "": not a menu option)"},
        {"esc", std::nullopt, R"(refused key "esc": not a menu option)"},
        {"ESC", std::nullopt, R"(refused key "ESC": not a menu option)"},
        {"Esc ", std::nullopt, R"(refused key "Esc ": not a menu option)"},
        {"\u0663", std::nullopt, "refused key \"\u0663\": not a menu option"},
        {"a\"b\\c", std::nullopt, R"(refused key "a\"b\\c": not a menu option)"},
        {std::string("\t\r\n\0", 4), std::nullopt, R"(refused key "\t\r\n\0": not a menu option)"},
        {"\x1b[A\u200b\u00a0e\u0301", std::nullopt, R"(refused key "\u{1b}[A\u{200b}\u{a0}e\u{301}": not a menu option)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        const auto checked = sessions::native::check_key(&stream, showing, row.key);
        if (row.bytes) {
            ASSERT_TRUE(checked);
            EXPECT_EQ(*checked, *row.bytes);
        } else {
            ASSERT_FALSE(checked);
            EXPECT_EQ(checked.error().message(), row.message);
        }
    }
}

}  // namespace
