// Transcript rows from session events, the texts of miscellaneous events and of row headers, and
// the diff line classifier.

#include <TarvoZezuzoz/tests/Models/NativeEvents.h>

#include <TarvoZezuzoz/Models/Sessions/NativeDiffLine.h>
#include <TarvoZezuzoz/Models/Sessions/NativeRow.h>
#include <TarvoZezuzoz/Models/Sessions/NativeRowTexts.h>

#include <gtest/gtest.h>

namespace {

using namespace nativetest;
using State = Wire::TurnState;

NativeRow tool(std::string id, Wire::ToolCallInfo info, std::optional<Wire::SessionEventToolResult> done = std::nullopt)
{
    return NativeRow{NativeRow::Tool{std::move(id), std::move(info), std::move(done)}};
}

TEST(NativeRow, GroupsEventsIntoRows)
{
    struct Case {
        std::string name;
        std::vector<Wire::SessionEvent> events;
        std::vector<NativeRow> rows;
    };
    const auto read = call("k1", "Read", "a.txt");
    const std::vector<Case> cases{
        {"each speaking kind gives its row",
         {user("u", 1, "hi"), assistant("a", 2, "**yes**"), thinking("t", 3, "hmm"), user("s", 4, "/compact")},
         {NativeRow{NativeRow::User{"u", "hi"}}, NativeRow{NativeRow::Assistant{"a", "**yes**"}},
          NativeRow{NativeRow::Thinking{"t", "hmm"}}, NativeRow{NativeRow::User{"s", "/compact"}}}},
        {"a running call has no result", {toolCall("c", 1, read)}, {tool("c", read)}},
        {"a result joins its call", {toolCall("c", 1, read), toolResult("r", 2, "k1", true, "x")},
         {tool("c", read, result("r", 2, "k1", true, "x"))}},
        {"the later of two results wins", {toolCall("c", 1, read), toolResult("r1", 2, "k1", false, "x"), toolResult("r2", 3, "k1", true, "y")},
         {tool("c", read, result("r2", 3, "k1", true, "y"))}},
        {"a result before its call still joins", {toolResult("r", 1, "k1", true, "x"), toolCall("c", 2, read)},
         {tool("c", read, result("r", 1, "k1", true, "x"))}},
        {"a result without a call gives nothing", {toolResult("r", 1, "nobody", true, "x")}, {}},
        {"done and running turns give nothing", {turn("t1", 1, State::done), turn("t2", 2, State::running), turn("t3", 3, State::waiting)}, {}},
        {"failed and interrupted turns give notes",
         {turn("t1", 1, State::error, std::nullopt, "rate limited"), turn("t2", 2, State::interrupted)},
         {NativeRow{NativeRow::TurnNote{"t1", State::error, "rate limited"}}, NativeRow{NativeRow::TurnNote{"t2", State::interrupted, std::nullopt}}}},
        {"prompts and resolutions give nothing", {prompt("p", 1), resolved("r", 2, "p")}, {}},
        {"miscellaneous events show what they say", {other("o1", 1, "hook", "  ran hook  "), other("o2", 2, "file-snapshot", "x")},
         {NativeRow{NativeRow::Other{"o1", "hook", "ran hook"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NativeRow::rows(c.events), c.rows);
    }
    EXPECT_EQ((NativeRow{NativeRow::Other{"o", "k", "s"}}.id()), "o");
}

TEST(NativeRow, ShownTextOfMiscellaneousEvents)
{
    struct Case {
        std::string kind;
        std::string summary;
        std::optional<std::string> shown;
    };
    const std::vector<Case> cases{
        {"note", "  word \n", "word"},
        {"note", " \n\t ", std::nullopt},
        {"invalid", "a line", std::nullopt},
        {"Invalid", "a line", "a line"},
        {"file-history-snapshot", "x", std::nullopt},
        {"snapshots", "x", std::nullopt},
        {"Snapshot", "x", "x"},
        {"system", R"({"type":"x","content":"say \"hi\"\nthen \\ go"})", "say \"hi\"\nthen \\ go"},
        {"system", R"({"content":"line\\nbreak"})", "line\\nbreak"},
        {"system", R"({"content": "spaced"})", std::nullopt},
        {"system", R"({"other":"x"})", std::nullopt},
        {"system", R"({"content":""})", std::nullopt},
        {"system", R"({"content":"cut off)", "cut off"},
        {"system", R"({"content":"ends in \)", "ends in "},
        {"system", "not json {\"content\":\"x\"}", "not json {\"content\":\"x\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind + " / " + c.summary);
        EXPECT_EQ(NativeRow::shownText(otherPayload("o", 1, c.kind, c.summary)), c.shown);
    }
}

TEST(NativeDiffLine, ClassifiesLines)
{
    using Kind = NativeDiffLine::Kind;
    struct Case {
        std::string name;
        std::string diff;
        std::vector<NativeDiffLine> lines;
    };
    const std::vector<Case> cases{
        {"headers are skipped", "diff --git a/x b/x\nindex 1..2\n--- a/x\n+++ b/x\n@@ -1 +1 @@\n-old\n+new\n same",
         {{Kind::hunk, "@@ -1 +1 @@"}, {Kind::removed, "-old"}, {Kind::added, "+new"}, {Kind::context, " same"}}},
        {"empty lines and a trailing line feed add nothing", "+a\n\n-b\n", {{Kind::added, "+a"}, {Kind::removed, "-b"}}},
        {"removed text starting with two minus signs reads as a header", "---- gone\n-kept", {{Kind::removed, "-kept"}}},
        {"added text starting with two plus signs reads as a header", "+++ came\n+kept", {{Kind::added, "+kept"}}},
        {"plain text is context", "no marker", {{Kind::context, "no marker"}}},
        {"an empty diff has no lines", "", {}},
        {"a lone at sign is context", "@ x", {{Kind::context, "@ x"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NativeDiffLine::parse(c.diff), c.lines);
    }
    const auto lines = NativeDiffLine::parse("+a\n+b\n+c\n-d\n x");
    EXPECT_EQ(NativeDiffLine::count(lines, Kind::added), 3u);
    EXPECT_EQ(NativeDiffLine::count(lines, Kind::removed), 1u);
    EXPECT_EQ(NativeDiffLine::count(lines, Kind::hunk), 0u);
}

TEST(NativeRowTexts, ThinkingTitles)
{
    const QString text = QString(200, QLatin1Char('a')).replace(10, 1, QLatin1Char('\n')).replace(120, 1, QLatin1Char('\n'));
    QString first90 = text.left(90);
    first90.replace(QLatin1Char('\n'), QLatin1Char(' '));
    EXPECT_EQ(NativeRowTexts::thinkingTitle(text, false), QStringLiteral("Thinking · ") + first90 + QStringLiteral("…"));
    EXPECT_FALSE(NativeRowTexts::thinkingTitle(text, false).contains(QLatin1Char('\n')));
    EXPECT_EQ(NativeRowTexts::thinkingTitle(QStringLiteral("short"), false), QStringLiteral("Thinking · short…"));
    EXPECT_EQ(NativeRowTexts::thinkingTitle(text, true), QStringLiteral("Thinking"));
    // Whole characters: an emoji made of two code units is never cut in half.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(NativeRowTexts::firstCharacters(emoji.repeated(3), 2), emoji.repeated(2));
    EXPECT_EQ(NativeRowTexts::firstCharacters(QStringLiteral("ab"), 5), QStringLiteral("ab"));
}

TEST(NativeRowTexts, TurnNoteTitles)
{
    struct Case {
        Wire::TurnState state;
        std::optional<std::string> message;
        QString title;
    };
    const std::vector<Case> cases{
        {State::interrupted, std::nullopt, QStringLiteral("Interrupted")},
        {State::interrupted, "by you", QStringLiteral("Interrupted")},
        {State::error, std::nullopt, QStringLiteral("Turn failed")},
        {State::error, "", QStringLiteral("Turn failed: ")},
        {State::error, "rate limited", QStringLiteral("Turn failed: rate limited")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NativeRowTexts::turnNoteTitle(c.state, c.message), c.title);
}

} // namespace
