#include <TarvoZezuzoz/Models/CheckLog/CheckLogLines.h>

#include <gtest/gtest.h>

#include <ostream>

namespace CheckLogLines {

// Lines in failure messages as a person reads them; found by argument-dependent lookup.
void PrintTo(const Line& line, std::ostream* out);
void PrintTo(const Line& line, std::ostream* out)
{
    *out << '{' << line.id << ", \"" << line.text.toStdString() << "\", " << int(line.kind) << '}';
}

} // namespace CheckLogLines

namespace {

using CheckLogLines::Line;
using LogKind = CheckLogLines::Line::Kind;

struct ParseRow {
    const char* name;
    QString text;
    std::vector<Line> lines;
};

class ParsingLines : public ::testing::TestWithParam<ParseRow> {};

TEST_P(ParsingLines, GivesTheLinesInOrder)
{
    EXPECT_EQ(CheckLogLines::parse(GetParam().text), GetParam().lines);
}

const QString esc = QStringLiteral("\x1B");

INSTANTIATE_TEST_SUITE_P(CheckLogLines, ParsingLines,
    ::testing::Values(
        ParseRow{"Empty", QString(), {}},
        ParseRow{"OnlyLineFeeds", QStringLiteral("\n\n\n"), {}},
        ParseRow{"EmptyMiddleLineAndFinalLineFeed", QStringLiteral("a\n\nb\n"),
                 {{0, "a", LogKind::plain}, {1, "", LogKind::plain}, {2, "b", LogKind::plain}}},
        ParseRow{"EmptyLinesAtTheEndAreDropped", QStringLiteral("a\n\n  \nb\n\n\r\n"),
                 {{0, "a", LogKind::plain}, {1, "", LogKind::plain}, {2, "  ", LogKind::plain}, {3, "b", LogKind::plain}}},
        ParseRow{"Group", QStringLiteral("##[group]Run npm ci\nadded 3 packages\n##[endgroup]\ndone"),
                 {{0, "Run npm ci", LogKind::step}, {1, "added 3 packages", LogKind::plain}, {2, "done", LogKind::plain}}},
        ParseRow{"NestedGroupsTakeNoNumbers",
                 QStringLiteral("##[group]outer\n##[group]inner\nx\n##[endgroup]\n##[endgroup]\ny"),
                 {{0, "outer", LogKind::step}, {1, "inner", LogKind::step}, {2, "x", LogKind::plain}, {3, "y", LogKind::plain}}},
        ParseRow{"UnterminatedGroup", QStringLiteral("##[group]Run tests\nok 1\nok 2"),
                 {{0, "Run tests", LogKind::step}, {1, "ok 1", LogKind::plain}, {2, "ok 2", LogKind::plain}}},
        ParseRow{"ErrorMarkerAnywhere", QStringLiteral("build ##[error]failed"), {{0, "build failed", LogKind::error}}},
        ParseRow{"ErrorMarkerCutOnce", QStringLiteral("##[error]a ##[error]b"), {{0, "a ##[error]b", LogKind::error}}},
        ParseRow{"Warning", QStringLiteral("##[warning]Node 16 is deprecated"), {{0, "Node 16 is deprecated", LogKind::warning}}},
        ParseRow{"ErrorBeatsWarning", QStringLiteral("##[warning]w ##[error]e"), {{0, "##[warning]w e", LogKind::error}}},
        ParseRow{"GroupBeatsError", QStringLiteral("##[group]step ##[error]x"), {{0, "step ##[error]x", LogKind::step}}},
        ParseRow{"MarkersAreCaseSensitive", QStringLiteral("##[ERROR]x\n##[Group]y"),
                 {{0, "##[ERROR]x", LogKind::plain}, {1, "##[Group]y", LogKind::plain}}},
        ParseRow{"ErrorWordWithoutMarkerStaysPlain", QStringLiteral("    Error: Timed out"), {{0, "    Error: Timed out", LogKind::plain}}},
        ParseRow{"TimestampBeforeGroupStaysPlain", QStringLiteral("2026-12-19T15:00:00.1234567Z ##[group]Run x"),
                 {{0, "2026-12-19T15:00:00.1234567Z ##[group]Run x", LogKind::plain}}},
        ParseRow{"TimestampBeforeErrorIsAnError", QStringLiteral("2026-12-19T15:00:00.1234567Z ##[error]boom"),
                 {{0, "2026-12-19T15:00:00.1234567Z boom", LogKind::error}}},
        ParseRow{"ColouredMarkerWithCarriageReturn", esc + "[31m##[error]" + esc + "[0mboom" + esc + "[1;33m!\r",
                 {{0, "boom!", LogKind::error}}},
        ParseRow{"CrlfLines", QStringLiteral("##[group]a\r\nb\r\n##[endgroup]\r\nc\r\n"),
                 {{0, "a", LogKind::step}, {1, "b", LogKind::plain}, {2, "c", LogKind::plain}}},
        ParseRow{"CarriageReturnAloneDoesNotSplit", QStringLiteral("50%\r100%"), {{0, "50%100%", LogKind::plain}}},
        ParseRow{"OtherControlSequencesAreTakenOut", esc + "[2K" + esc + "[1Gdone" + esc + "[?25h",
                 {{0, "done", LogKind::plain}}},
        ParseRow{"TerminalTitleIsTakenOut", esc + "]0;owned\x07" + "a" + esc + "]8;;https://x.test" + esc + "\\link",
                 {{0, "alink", LogKind::plain}}},
        ParseRow{"C0AndC1ControlsGoTabStays", QStringLiteral("a\x01\x08\tb\x7F") + QChar(0x9B) + QChar(0x85) + "c",
                 {{0, "a\tbc", LogKind::plain}}},
        ParseRow{"ControlBeforeMarkerStillMarks", QStringLiteral("\x07##[group]Run"), {{0, "Run", LogKind::step}}},
        ParseRow{"CutShortEscapeAtTheEnd", QStringLiteral("tail") + esc + "[12", {{0, "tail", LogKind::plain}}}),
    [](const auto& info) { return info.param.name; });

TEST(CheckLogLines, FirstErrorIsTheLowestErrorLine)
{
    EXPECT_EQ(CheckLogLines::firstError(CheckLogLines::parse(u"a\n##[error]b\nc\n##[error]d")), 1);
    EXPECT_EQ(CheckLogLines::firstError(CheckLogLines::parse(u"a\n##[warning]b")), std::nullopt);
    EXPECT_EQ(CheckLogLines::firstError({}), std::nullopt);
}

TEST(CheckLogLines, TheTopLineLeavesSixLinesAboveTheError)
{
    for (const auto& [error, top] : {std::pair(0, 0), std::pair(5, 0), std::pair(6, 0), std::pair(7, 1), std::pair(31, 25)})
        EXPECT_EQ(CheckLogLines::topLineFor(error), top) << error;
}

TEST(CheckLogLines, NumberDigitsFollowTheLineCount)
{
    for (const auto& [count, digits] : {std::pair<std::size_t, int>(0, 1), {1, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {1000, 4}})
        EXPECT_EQ(CheckLogLines::numberDigits(count), digits) << count;
}

} // namespace
