// The message box's rules: what a submit sends, what the keys do with the picker, and the texts.

#include <TarvoZezuzoz/Models/Sessions/NativeComposerState.h>
#include <TarvoZezuzoz/Models/Sessions/NativeDemoStep.h>

#include <gtest/gtest.h>

namespace {

using Key = NativeComposerState::Key;
using KeyResult = NativeComposerState::KeyResult;

std::string describe(const std::optional<Wire::SessionInput>& input)
{
    if (!input)
        return "nothing";
    if (const auto* text = input->get<Wire::SessionInputText>())
        return "text:" + text->text;
    if (const auto* slash = input->get<Wire::SessionInputSlash>())
        return "slash:" + slash->command;
    return "other";
}

TEST(NativeComposerState, Submissions)
{
    struct Case {
        std::string name;
        std::string text;
        std::vector<Key> keys;
        std::string sent;
    };
    const std::vector<Case> cases{
        {"a word with space around it", "  \n hello \n ", {}, "text:hello"},
        {"only space and line breaks", " \n\t ", {}, "nothing"},
        {"a partial command takes the top row", "/co", {}, "slash:/compact"},
        {"down once takes the second row", "/co", {Key::down}, "slash:/context"},
        {"a lone slash takes the first command", "/", {}, "slash:/rc"},
        {"up from the top takes the last row", "/co", {Key::up}, "slash:/cost"},
        {"down from the last row wraps to the top", "/co", {Key::down, Key::down, Key::down}, "slash:/compact"},
        {"a command typed in full", "/cost", {}, "slash:/cost"},
        {"a command with an argument goes whole", "/model opus ", {}, "slash:/model opus"},
        {"an unknown command goes as typed", "/frobnicate", {}, "slash:/frobnicate"},
        {"a slash further on is text", "see a/b", {}, "text:see a/b"},
        {"tab completes the highlighted row", "/co", {Key::down, Key::tab}, "slash:/context"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NativeComposerState state("claude", false);
        state.setText(QString::fromStdString(c.text));
        for (Key key : c.keys)
            state.press(key);
        EXPECT_EQ(describe(state.submission()), c.sent);
    }
}

TEST(NativeComposerState, KeysAndThePicker)
{
    NativeComposerState state("claude", false);
    state.setText(QStringLiteral("hello"));
    EXPECT_EQ(state.press(Key::up), KeyResult::passed);
    EXPECT_EQ(state.press(Key::tab), KeyResult::passed);
    EXPECT_EQ(state.press(Key::enter), KeyResult::submit);

    state.setText(QStringLiteral("/co"));
    EXPECT_EQ(state.matches().size(), 3u);
    EXPECT_EQ(state.press(Key::down), KeyResult::consumed);
    EXPECT_EQ(state.selected(), 1);
    // Typing further puts the highlight back on the first row.
    state.setText(QStringLiteral("/con"));
    EXPECT_EQ(state.selected(), 0);

    state.setText(QStringLiteral("/co"));
    state.press(Key::down);
    state.press(Key::down);
    EXPECT_EQ(state.press(Key::tab), KeyResult::consumed);
    EXPECT_EQ(state.text(), QStringLiteral("/cost"));
    EXPECT_EQ(state.selected(), 0);

    // Shift-Return breaks the line, which closes the picker.
    state.setText(QStringLiteral("/co"));
    EXPECT_EQ(state.press(Key::shiftEnter), KeyResult::consumed);
    EXPECT_EQ(state.text(), QStringLiteral("/co\n"));
    EXPECT_TRUE(state.matches().empty());
    state.setText(QStringLiteral("/co x"));
    EXPECT_TRUE(state.matches().empty());

    state.setText(QStringLiteral("/c"));
    state.moveDown();
    EXPECT_EQ(state.selected(), 1);
    state.setText(QStringLiteral("plain"));
    state.moveDown();
    EXPECT_EQ(state.selected(), 0);
}

TEST(NativeComposerState, TheTextStaysUntilItWasSent)
{
    NativeComposerState state("claude", false);
    state.setText(QStringLiteral("keep me"));
    EXPECT_EQ(describe(state.submission()), "text:keep me");
    EXPECT_EQ(state.text(), QStringLiteral("keep me"));
    state.sent();
    EXPECT_TRUE(state.text().isEmpty());

    state.setText(QStringLiteral("/c"));
    EXPECT_EQ(describe(state.picked(1)), "slash:/clear");
    EXPECT_EQ(describe(state.picked(9)), "nothing");
    EXPECT_EQ(describe(state.picked(-1)), "nothing");
}

TEST(NativeComposerState, ReadOnlySendsNothing)
{
    NativeComposerState state("claude", true);
    state.setText(QStringLiteral("hello"));
    EXPECT_EQ(describe(state.submission()), "nothing");
    state.setText(QStringLiteral("/c"));
    EXPECT_EQ(describe(state.picked(0)), "nothing");
    EXPECT_FALSE(state.matches().empty());
}

TEST(NativeComposerState, PlaceholderAndReadiness)
{
    EXPECT_EQ(NativeComposerState("claude", false).placeholder(), QStringLiteral("Message Claude Code… (/ for commands)"));
    EXPECT_EQ(NativeComposerState("codex", false).placeholder(), QStringLiteral("Message Codex… (/ for commands)"));
    EXPECT_EQ(NativeComposerState("codex", true).placeholder(),
              QStringLiteral("You can watch this session; typing isn't shared with you"));
    NativeComposerState codex("codex", false);
    codex.setText(QStringLiteral("/"));
    EXPECT_EQ(codex.matches().front().command, "/model");
    codex.setText(QStringLiteral(" \n"));
    EXPECT_FALSE(codex.hasText());
    codex.setText(QStringLiteral(" x"));
    EXPECT_TRUE(codex.hasText());
}

TEST(NativeDemoStep, WordsOfAPost)
{
    EXPECT_FALSE(NativeDemoStep::words(QVariant()));
    EXPECT_FALSE(NativeDemoStep::words(QVariant(QStringLiteral("mode"))));
    EXPECT_FALSE(NativeDemoStep::words(QVariant(QStringList())));
    EXPECT_FALSE(NativeDemoStep::words(QVariant(QVariantList{QStringLiteral("mode")})));
    EXPECT_EQ(NativeDemoStep::words(QVariant(QStringList{QStringLiteral("mode"), QStringLiteral("native")})),
              (QStringList{QStringLiteral("mode"), QStringLiteral("native")}));
    const QVariant think(QStringList{QStringLiteral("think")});
    EXPECT_TRUE(NativeDemoStep::step(QStringLiteral("NativeSessionView.demo"), think, QStringLiteral("think")));
    EXPECT_FALSE(NativeDemoStep::step(QStringLiteral("NativeSessionView.demo"), think, QStringLiteral("open")));
    EXPECT_FALSE(NativeDemoStep::step(QStringLiteral("DiffView.demo"), think, QStringLiteral("think")));
}

} // namespace
