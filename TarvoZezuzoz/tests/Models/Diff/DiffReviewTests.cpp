// The diff review's pure rules: rows, runs, spans, snippets, where threads and notes sit (also after
// the diff changed under them), selections held to a file, and the anchor and snippet-comment forms
// that the timeline reads back.

#include <TarvoZezuzoz/Models/Diff/DiffReview.h>
#include <TarvoZezuzoz/Models/Diff/LineSelection.h>

#include <gtest/gtest.h>

namespace diffreviewtest {
namespace {

using DiffReview::RowRange;
using Kind = DiffLine::Kind;

DiffLine line(Kind kind, std::string text, std::optional<std::int64_t> old, std::optional<std::int64_t> now)
{
    return DiffLine{kind, std::move(text), old, now};
}

DiffLine context(std::int64_t old, std::int64_t now) { return line(Kind::context, "c", old, now); }
DiffLine added(std::int64_t now) { return line(Kind::added, "a", std::nullopt, now); }
DiffLine removed(std::int64_t old) { return line(Kind::removed, "r", old, std::nullopt); }

DiffHunk hunk(std::int64_t oldStart, std::int64_t newStart, const std::vector<std::string>& lines)
{
    return DiffHunk(oldStart, newStart, "", std::nullopt, lines);
}

Wire::ReviewThread thread(std::string id, std::optional<std::uint32_t> at, Wire::DiffSide side = Wire::DiffSide::new_)
{
    Wire::ReviewThread made;
    made.id = std::move(id);
    made.path = "src/a.ts";
    made.line = at;
    made.side = side;
    return made;
}

Wire::ReviewNote note(std::string path, std::uint32_t start, std::uint32_t end, Wire::DiffSide side = Wire::DiffSide::new_)
{
    Wire::ReviewNote made;
    made.path = std::move(path);
    made.start = start;
    made.end = end;
    made.side = side;
    return made;
}

std::vector<std::string> ids(const std::vector<Wire::ReviewThread>& threads)
{
    std::vector<std::string> all;
    for (const auto& each : threads)
        all.push_back(each.id);
    return all;
}

TEST(DiffReviewRows, HunksFollowEachOtherWithoutTheirHeaders)
{
    const std::vector<DiffHunk> hunks{hunk(1, 1, {" a", "+b", "-c"}), hunk(9, 9, {}), hunk(20, 20, {" d", "+e"})};
    const auto rows = DiffReview::rows(hunks);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[3], line(Kind::context, "d", 20, 20));
    EXPECT_EQ(rows[4], line(Kind::added, "e", std::nullopt, 21));
    EXPECT_TRUE(DiffReview::rows({}).empty());
}

TEST(DiffReviewRuns, CutAfterBreaksAndAtTheLimit)
{
    struct Case {
        const char* name;
        RowRange range;
        std::set<std::int64_t> breaks;
        std::int64_t limit;
        std::vector<RowRange> runs;
    };
    const std::vector<Case> cases{
        {"at most the limit", {0, 250}, {}, 100, {{0, 100}, {100, 200}, {200, 250}}},
        {"after each break inside", {10, 20}, {12, 19, 40}, 100, {{10, 13}, {13, 20}}},
        {"break on the first row", {5, 9}, {5}, 100, {{5, 6}, {6, 9}}},
        {"break and limit on the same row", {0, 6}, {2}, 3, {{0, 3}, {3, 6}}},
        {"limit restarts after a break", {0, 7}, {1}, 3, {{0, 2}, {2, 5}, {5, 7}}},
        {"empty range", {4, 4}, {4}, 100, {}},
        {"reversed range", {9, 4}, {}, 100, {}},
        {"limit zero makes single rows", {0, 3}, {}, 0, {{0, 1}, {1, 2}, {2, 3}}},
        {"negative limit makes single rows", {7, 9}, {}, -5, {{7, 8}, {8, 9}}},
    };
    for (const auto& each : cases)
        EXPECT_EQ(DiffReview::runs(each.range, each.breaks, each.limit), each.runs) << each.name;
}

TEST(DiffReviewSpan, NewSideUnlessOnlyRemovedLines)
{
    using DiffReview::Span;
    using Wire::DiffSide;
    struct Case {
        const char* name;
        std::vector<DiffLine> lines;
        std::optional<Span> span;
    };
    const std::vector<Case> cases{
        {"one removed line", {removed(7)}, Span{7, 7, DiffSide::old}},
        {"removed with context", {removed(7), context(8, 9)}, Span{9, 9, DiffSide::new_}},
        {"removed lines do not widen", {removed(2), added(5), removed(30), added(6)}, Span{5, 6, DiffSide::new_}},
        {"not contiguous", {added(9), context(3, 2)}, Span{2, 9, DiffSide::new_}},
        {"several removed", {removed(12), removed(10), removed(11)}, Span{10, 12, DiffSide::old}},
        {"no numbers", {line(Kind::context, "x", std::nullopt, std::nullopt)}, std::nullopt},
        {"nothing selected", {}, std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(DiffReview::span(each.lines), each.span) << each.name;
}

TEST(DiffReviewSnippet, EachLineWithItsMarker)
{
    const std::vector<DiffLine> lines{line(Kind::context, "a", 1, 1), line(Kind::added, "b", std::nullopt, 2),
                                      line(Kind::removed, "", 2, std::nullopt)};
    EXPECT_EQ(DiffReview::snippet(lines), " a\n+b\n-");
    EXPECT_EQ(DiffReview::snippet({}), "");
}

TEST(DiffReviewRow, ALineIsFoundOnlyOnItsSide)
{
    const std::vector<DiffLine> rows{added(5), context(4, 5), removed(5), context(5, 6), line(Kind::context, "", std::nullopt, std::nullopt)};
    struct Case {
        Wire::DiffSide side;
        std::int64_t line;
        std::optional<std::size_t> row;
    };
    const std::vector<Case> cases{
        {Wire::DiffSide::old, 5, 2},  // skips the added row numbered 5 on the new side
        {Wire::DiffSide::new_, 5, 0}, // the added row itself
        {Wire::DiffSide::old, 4, 1},  {Wire::DiffSide::new_, 6, 3},
        {Wire::DiffSide::new_, 4, std::nullopt}, {Wire::DiffSide::old, 99, std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(DiffReview::row(each.side, each.line, rows), each.row) << each.line;
    EXPECT_EQ(DiffReview::row(Wire::DiffSide::new_, 5, {}), std::nullopt);
}

TEST(DiffReviewPlace, ThreadsAtTheirLastLineInInputOrder)
{
    const auto rows = DiffReview::rows({hunk(10, 10, {" a", "-b", "+c", " d"})});
    auto spanning = thread("spanning", 12);
    spanning.startLine = 10;
    const std::vector<Wire::ReviewThread> threads{thread("first", 11), thread("no line", std::nullopt),
                                                  thread("old side", 11, Wire::DiffSide::old), spanning,
                                                  thread("second", 11), thread("gone", 80)};
    const auto placed = DiffReview::place(threads, rows);
    ASSERT_EQ(placed.rows.size(), 3u);
    EXPECT_EQ(ids(placed.rows.at(2)), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(ids(placed.rows.at(1)), (std::vector<std::string>{"old side"}));
    EXPECT_EQ(ids(placed.rows.at(3)), (std::vector<std::string>{"spanning"}));
    EXPECT_EQ(ids(placed.elsewhere), (std::vector<std::string>{"no line", "gone"}));

    const auto nowhere = DiffReview::place({thread("a", 1), thread("b", std::nullopt)}, {});
    EXPECT_TRUE(nowhere.rows.empty());
    EXPECT_EQ(ids(nowhere.elsewhere), (std::vector<std::string>{"a", "b"}));
}

// The agent pushed again: two lines were added above and a line was removed. Threads and notes
// follow their line numbers to the rows that now show them, not the row index they had; a line no
// row shows any more puts a note on the file's last row.
TEST(DiffReviewPlace, CommentsFollowTheirLinesWhenTheDiffChanges)
{
    const auto before = DiffReview::rows({hunk(1, 1, {" one", " two", "+three", " four"})});
    const auto after = DiffReview::rows({hunk(1, 1, {"+zero", "+half", " one", "-two", "+three", " four"})});
    struct Case {
        const char* name;
        Wire::ReviewNote note;
        std::size_t rowBefore;
        std::size_t rowAfter;
    };
    const std::vector<Case> cases{
        {"new line 3", note("a", 3, 3), 2, 2},
        {"new line 5, absent before", note("a", 5, 5), 3, 5},
        {"range sits at its last line", note("a", 1, 4), 3, 4},
        {"old line 2, removed after", note("a", 2, 2, Wire::DiffSide::old), 1, 3},
        {"old line 3", note("a", 3, 3, Wire::DiffSide::old), 3, 5},
        {"a line no row shows", note("a", 1, 40), 3, 5},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(DiffReview::noteRow(each.note, before), each.rowBefore) << each.name;
        EXPECT_EQ(DiffReview::noteRow(each.note, after), each.rowAfter) << each.name;
    }
    EXPECT_EQ(DiffReview::noteRow(note("a", 1, 1), {}), std::nullopt);

    const std::vector<Wire::ReviewThread> threads{thread("on four", 4), thread("on old two", 2, Wire::DiffSide::old)};
    const auto placedBefore = DiffReview::place(threads, before);
    EXPECT_EQ(ids(placedBefore.rows.at(3)), (std::vector<std::string>{"on four"}));
    EXPECT_EQ(ids(placedBefore.rows.at(1)), (std::vector<std::string>{"on old two"}));
    const auto placedAfter = DiffReview::place(threads, after);
    EXPECT_EQ(ids(placedAfter.rows.at(4)), (std::vector<std::string>{"on four"}));
    EXPECT_EQ(ids(placedAfter.rows.at(3)), (std::vector<std::string>{"on old two"}));
}

// A selection wholly outside the file holds no row, so no comment lands on a row nobody picked.
TEST(LineSelectionRows, HeldToTheFileWhicheverEndIsLarger)
{
    struct Case {
        std::int64_t anchor;
        std::int64_t head;
        std::size_t rowCount;
        std::optional<LineSelection::Rows> rows;
    };
    const std::vector<Case> cases{
        {2, 5, 10, LineSelection::Rows{2, 5}}, {5, 2, 10, LineSelection::Rows{2, 5}},
        {3, 3, 10, LineSelection::Rows{3, 3}}, {-4, 2, 10, LineSelection::Rows{0, 2}},
        {7, 40, 10, LineSelection::Rows{7, 9}}, {40, 50, 10, std::nullopt},
        {10, 10, 10, std::nullopt}, {-5, -1, 10, std::nullopt}, {0, 0, 0, std::nullopt},
    };
    for (const auto& each : cases) {
        const LineSelection selection{"src/a.ts", each.anchor, each.head};
        EXPECT_EQ(selection.clamped(each.rowCount), each.rows) << each.anchor << " " << each.head;
    }
    EXPECT_EQ((LineSelection{"p", 9, 1}.rows()), (LineSelection::Rows{1, 9}));
}

TEST(DiffReviewAnchor, WrittenAndParsedBack)
{
    struct Case {
        Wire::ReviewNote note;
        std::string anchor;
        std::string lines;
    };
    const std::vector<Case> cases{
        {note("src/a.ts", 12, 12), "src/a.ts:L12", "L12"},
        {note("src/a.ts", 12, 14), "src/a.ts:L12–14", "L12–14"},
        {note("src/a.ts", 14, 12), "src/a.ts:L14", "L14"},
        {note("docs/odd:L9.md", 20, 21), "docs/odd:L9.md:L20–21", "L20–21"},
        {note("", 3, 3), ":L3", "L3"},
        {note("x", 0, 4294967295u), "x:L0–4294967295", "L0–4294967295"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(DiffReview::anchor(each.note), each.anchor);
        EXPECT_EQ(DiffReview::parseAnchor(each.anchor), (DiffReview::Anchor{each.note.path, each.lines})) << each.anchor;
    }
}

TEST(DiffReviewAnchor, ParsingTable)
{
    using DiffReview::Anchor;
    struct Case {
        std::string text;
        std::optional<Anchor> parsed;
    };
    const std::vector<Case> cases{
        {"src/a.ts:L4", Anchor{"src/a.ts", "L4"}},
        {"src/a.ts:L4-9", std::nullopt},
        {"src/a.ts:L", std::nullopt},
        {"src/a.ts:L–4", std::nullopt},
        {"src/a.ts:L 4", std::nullopt},
        {"src/a.ts:L4x", std::nullopt},
        {":L3", Anchor{"", "L3"}},
        {"a:Lb:L7", Anchor{"a:Lb", "L7"}},
        {"a:L7:Lb", std::nullopt},
        {"Review", std::nullopt},
        {"", std::nullopt},
        {"x:L4–", Anchor{"x", "L4–"}},
        {"x:L١٢", Anchor{"x", "L١٢"}},   // Arabic-Indic digits
        {"x:L½", Anchor{"x", "L½"}},     // a fraction is numeric
        {"x:L4\xff", std::nullopt},      // not UTF-8
        {"x:l4", std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(DiffReview::parseAnchor(each.text), each.parsed) << each.text;
}

TEST(DiffReviewSnippetComment, SplittingTable)
{
    using DiffReview::SnippetComment;
    struct Case {
        std::string text;
        std::optional<SnippetComment> split;
    };
    const std::vector<Case> cases{
        {"```diff\n+x\n```\n  Looks fine  ", SnippetComment{"+x", "Looks fine"}},
        {"```\n```", SnippetComment{"", ""}},
        {"``\n+x\n``\nno", std::nullopt},
        {"```diff\n+x\n``` \nbody", std::nullopt},
        {"```diff", std::nullopt},
        {"````diff\n```\n ````x\n````\nbody\n\nmore\n", SnippetComment{"```\n ````x", "body\n\nmore"}},
        {"```diff\n \n-\n```\nb", SnippetComment{" \n-", "b"}},
        {"```diff\r\n+x\r\n```\r\nb", std::nullopt},
        {"```diff\n+x\r\n```\nb", SnippetComment{"+x\r", "b"}},
        {"plain comment", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& each : cases)
        EXPECT_EQ(DiffReview::splitSnippet(each.text), each.split) << each.text;
}

// Markdown files quote fences of their own: the written comment must still split back exactly.
TEST(DiffReviewSnippetComment, WrittenCommentsRoundTrip)
{
    const std::vector<std::string> snippets{
        "+x", "", " \n-", "+```\n+code\n+```", "```", "+````js", " `a` ``b``", "+`````", "-```\n-\n+```diff",
    };
    for (const auto& snippet : snippets) {
        const std::string written = DiffReview::snippetComment(snippet, "Please rename");
        EXPECT_EQ(DiffReview::splitSnippet(written), (DiffReview::SnippetComment{snippet, "Please rename"})) << snippet;
        EXPECT_TRUE(written.starts_with("```")) << written;
    }
    EXPECT_EQ(DiffReview::snippetComment("+x", "ok"), "```diff\n+x\n```\nok");
    EXPECT_EQ(DiffReview::snippetComment("+```", "ok"), "````diff\n+```\n````\nok");
}

} // namespace
} // namespace diffreviewtest
