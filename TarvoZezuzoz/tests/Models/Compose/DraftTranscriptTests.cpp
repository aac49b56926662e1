// The rows of an AI draft's transcript and the rows the box scrolls to.

#include <TarvoZezuzoz/Models/Compose/DraftTranscript.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

using TranscriptRow = DraftTranscriptRow;

Wire::DraftLine transcriptLine(const char* kind, std::string text)
{
    return {Wire::DraftLineKind::fromRaw(kind), std::move(text)};
}

TEST(DraftTranscript, RowsNumberTheLinesAndMarkTheEndWhileRunning)
{
    struct TranscriptCase {
        const char* name;
        std::vector<Wire::DraftLine> lines;
        std::uint64_t from;
        bool running;
        std::vector<TranscriptRow> rows;
        std::optional<std::size_t> first;
        std::optional<std::size_t> follow;
    };
    const std::vector<TranscriptCase> cases{
        {"no lines while running", {}, 0, true,
         {{TranscriptRow::Kind::placeholder, "Nothing yet\u2026", std::nullopt}, {TranscriptRow::Kind::end, "\u2026", std::nullopt}}, 1, 1},
        {"no lines, finished", {}, 7, false, {{TranscriptRow::Kind::placeholder, "Nothing yet\u2026", std::nullopt}}, std::nullopt, std::nullopt},
        {"numbered from 40, finished", {transcriptLine("text", "a"), transcriptLine("tool", "rg auth"), transcriptLine("thought", "c")}, 40, false,
         {{TranscriptRow::Kind::line, "a", 40}, {TranscriptRow::Kind::tool, "rg auth", 41}, {TranscriptRow::Kind::line, "c", 42}}, 2, std::nullopt},
        {"running keeps the end in view", {transcriptLine("text", "a")}, 3, true,
         {{TranscriptRow::Kind::line, "a", 3}, {TranscriptRow::Kind::end, "\u2026", std::nullopt}}, 1, 1},
    };
    for (const TranscriptCase& row : cases) {
        SCOPED_TRACE(row.name);
        const auto rows = DraftTranscript::rows(row.lines, row.from, row.running);
        EXPECT_EQ(rows, row.rows);
        EXPECT_EQ(DraftTranscript::firstScrollRow(rows, row.running), row.first);
        EXPECT_EQ(DraftTranscript::followRow(rows, row.running), row.follow);
    }
}

TEST(DraftTranscript, LineNumbersStopAtTheLargestValue)
{
    constexpr std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(DraftTranscript::lineNumber(largest - 1, 0), largest - 1);
    EXPECT_EQ(DraftTranscript::lineNumber(largest - 1, 1), largest);
    EXPECT_EQ(DraftTranscript::lineNumber(largest - 1, 5), largest);
}

} // namespace
