// The rules under line comments, thread cards and the review bar: which rows a selection covers,
// the note a comment becomes, prose files, a thread's header texts and fold, relative times, and
// the bar's texts and layout.

#include <TarvoZezuzoz/Models/Diff/DiffNoteRules.h>
#include <TarvoZezuzoz/Models/Diff/DiffReview.h>

#include <gtest/gtest.h>

namespace diffnoterulestest {
namespace {

using namespace std::chrono_literals;
using Kind = DiffLine::Kind;

// Rows of one hunk: old lines from 10, new lines from 20.
std::vector<DiffLine> sampleRows()
{
    const DiffHunk hunk(10, 20, "", std::nullopt, std::vector<std::string>{" keep", "-gone", "+came", "+also", " tail"});
    return DiffReview::rows({hunk});
}

LineSelection selecting(std::int64_t anchor, std::int64_t head)
{
    return LineSelection{"src/a.ts", anchor, head};
}

TEST(DiffNoteProse, ExtensionsThatReadAsProse)
{
    struct Row {
        const char* path;
        bool prose;
    };
    const Row rows[] = {
        {"docs/NOTES.MD", true}, {"guide.adoc", true}, {"Makefile", true}, {"a/b.c/README", true},
        {"notes.txt", true},     {"x.rst", true},      {"page.mdx", true}, {"index.html", false},
        {"data.json", false},    {"src/a.ts", false},  {"archive.tar.gz", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DiffNotes::isProse(row.path), row.prose) << row.path;
}

TEST(DiffNoteSelection, ACommentFromARowCoversTheSelectionHoldingIt)
{
    struct Row {
        const char* name;
        std::optional<LineSelection> current;
        std::int64_t row;
        LineSelection expected;
    };
    const Row rows[] = {
        {"no selection", std::nullopt, 4, {"src/a.ts", 4, 4}},
        {"inside a drag", selecting(2, 4), 3, {"src/a.ts", 2, 4}},
        {"inside a drag made upwards", selecting(4, 2), 2, {"src/a.ts", 4, 2}},
        {"outside it", selecting(2, 4), 5, {"src/a.ts", 5, 5}},
        {"same rows, another file", LineSelection{"src/b.ts", 2, 4}, 3, {"src/a.ts", 3, 3}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DiffNotes::commentSelection(row.current, "src/a.ts", row.row), row.expected) << row.name;
}

TEST(DiffNoteSelection, TheRowsASelectionCoversHeldToTheFile)
{
    struct Row {
        const char* name;
        std::optional<LineSelection> selection;
        std::vector<std::string> texts;
    };
    const Row rows[] = {
        {"none", std::nullopt, {}},
        {"one row", selecting(2, 2), {"came"}},
        {"head before anchor", selecting(3, 1), {"gone", "came", "also"}},
        {"head past the last row", selecting(3, 40), {"also", "tail"}},
        {"anchor before the first row", selecting(-4, 0), {"keep"}},
        {"wholly past the end", selecting(9, 12), {}},
    };
    const auto all = sampleRows();
    for (const Row& row : rows) {
        std::vector<std::string> texts;
        for (const auto& each : DiffNotes::selectedRows(row.selection, all))
            texts.push_back(each.text.str());
        EXPECT_EQ(texts, row.texts) << row.name;
    }
    EXPECT_TRUE(DiffNotes::selectedRows(selecting(0, 3), {}).empty());
}

TEST(DiffNoteComment, TheNoteACommentBecomes)
{
    const auto rows = sampleRows();
    const auto note = DiffNotes::commentNote("src/a.ts", rows, selecting(3, 1), "  \n Guard this\nplease \n\t");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->path, "src/a.ts");
    EXPECT_EQ(note->start, 21u);
    EXPECT_EQ(note->end, 22u);
    EXPECT_EQ(note->side, Wire::DiffSide::new_);
    EXPECT_EQ(note->snippet, "-gone\n+came\n+also");
    EXPECT_EQ(note->text, "Guard this\nplease");

    const auto removedOnly = DiffNotes::commentNote("src/a.ts", rows, selecting(1, 1), "Why?");
    ASSERT_TRUE(removedOnly);
    EXPECT_EQ(removedOnly->side, Wire::DiffSide::old);
    EXPECT_EQ(removedOnly->start, 11u);

    EXPECT_FALSE(DiffNotes::commentNote("src/a.ts", rows, selecting(1, 2), " \n\t "));
    EXPECT_FALSE(DiffNotes::commentNote("src/a.ts", rows, std::nullopt, "text"));
    const std::vector<DiffLine> unnumbered{DiffLine{Kind::context, "x", std::nullopt, std::nullopt}};
    EXPECT_FALSE(DiffNotes::commentNote("src/a.ts", unnumbered, selecting(0, 0), "text"));
}

TEST(DiffNoteComment, TheComposerTitleNamesTheLinesOrTheBarePath)
{
    const auto rows = sampleRows();
    EXPECT_EQ(DiffNotes::anchorLabel("src/a.ts", rows, selecting(2, 2)), "src/a.ts:L21");
    EXPECT_EQ(DiffNotes::anchorLabel("src/a.ts", rows, selecting(0, 4)), "src/a.ts:L20\u201323");
    EXPECT_EQ(DiffNotes::anchorLabel("src/a.ts", rows, std::nullopt), "src/a.ts");
    const std::vector<DiffLine> unnumbered{DiffLine{Kind::context, "x", std::nullopt, std::nullopt}};
    EXPECT_EQ(DiffNotes::anchorLabel("src/a.ts", unnumbered, selecting(0, 0)), "src/a.ts");
}

Wire::ReviewThread thread(bool resolved, bool outdated)
{
    Wire::ReviewThread made;
    made.id = "th";
    made.resolved = resolved;
    made.outdated = outdated;
    return made;
}

TEST(DiffNoteThread, FoldAndOpacity)
{
    struct Row {
        const char* name;
        bool resolved;
        bool outdated;
        bool toggled;
        bool expanded;
        double opacity;
    };
    const Row rows[] = {
        {"open", false, false, false, true, 1},
        {"open, clicked", false, false, true, false, 1},
        {"resolved", true, false, false, false, 0.75},
        {"resolved, clicked", true, false, true, true, 1},
        {"outdated", false, true, false, false, 1},
        {"outdated, clicked", false, true, true, true, 1},
        {"both", true, true, false, false, 0.75},
    };
    for (const Row& row : rows) {
        const auto made = thread(row.resolved, row.outdated);
        const bool expanded = DiffNotes::isExpanded(made, row.toggled);
        EXPECT_EQ(expanded, row.expanded) << row.name;
        EXPECT_EQ(DiffNotes::cardOpacity(made, expanded), row.opacity) << row.name;
    }
}

TEST(DiffNoteThread, LineLabels)
{
    struct Row {
        std::optional<std::uint32_t> start;
        std::optional<std::uint32_t> line;
        Wire::DiffSide side;
        std::optional<std::string> label;
    };
    const Row rows[] = {
        {40, 42, Wire::DiffSide::new_, "L40\u201342"},
        {42, 42, Wire::DiffSide::new_, "L42"},
        {std::nullopt, 42, Wire::DiffSide::new_, "L42"},
        {44, 42, Wire::DiffSide::new_, "L42"},
        {std::nullopt, 42, Wire::DiffSide::old, "L42 (old)"},
        {7, std::nullopt, Wire::DiffSide::new_, std::nullopt},
    };
    for (const Row& row : rows) {
        auto made = thread(false, false);
        made.startLine = row.start;
        made.line = row.line;
        made.side = row.side;
        EXPECT_EQ(DiffNotes::lineLabel(made), row.label) << row.label.value_or("none");
    }
}

TEST(DiffNoteThread, CountAndPreview)
{
    EXPECT_EQ(DiffNotes::commentCount(0), "0 comments");
    EXPECT_EQ(DiffNotes::commentCount(1), "1 comment");
    EXPECT_EQ(DiffNotes::commentCount(2), "2 comments");
    auto made = thread(true, false);
    EXPECT_EQ(DiffNotes::preview(made), std::nullopt);
    made.comments = {{"mira", "First line\nsecond line\n", 0}, {"ada", "Later", 0}};
    EXPECT_EQ(DiffNotes::preview(made), "mira: First line second line ");
}

TEST(DiffNoteThread, RelativeTimesAreNamedPhrases)
{
    const auto now = std::chrono::system_clock::time_point(1'700'000'000s);
    const auto at = [&](std::chrono::seconds ago) {
        return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>((now - ago).time_since_epoch()).count());
    };
    EXPECT_EQ(DiffNotes::relativeTime(0, now), std::nullopt);
    EXPECT_EQ(DiffNotes::relativeTime(at(3h), now), "3 hours ago");
    EXPECT_EQ(DiffNotes::relativeTime(at(26h), now), "yesterday");
    EXPECT_EQ(DiffNotes::relativeTime(at(5min), now), "5 minutes ago");
    EXPECT_EQ(DiffNotes::relativeTime(at(1min), now), "1 minute ago");
    EXPECT_EQ(DiffNotes::relativeTime(at(3 * 24h), now), "3 days ago");
}

TEST(DiffNoteBar, LayoutAndTexts)
{
    EXPECT_EQ(DiffNotes::barLayout(true, 0), DiffNotes::BarLayout::commitNotice);
    EXPECT_EQ(DiffNotes::barLayout(true, 2), DiffNotes::BarLayout::commitNotice);
    EXPECT_EQ(DiffNotes::barLayout(false, 1), DiffNotes::BarLayout::draftControls);
    EXPECT_EQ(DiffNotes::barLayout(false, 0), DiffNotes::BarLayout::hint);

    EXPECT_EQ(DiffNotes::pendingText(3), "3 pending");
    EXPECT_EQ(DiffNotes::filesText(1), "in 1 file");
    EXPECT_EQ(DiffNotes::filesText(2), "in 2 files");
    EXPECT_EQ(DiffNotes::summaryPlaceholder("Ada"), "Summary for Ada (optional)");
    EXPECT_EQ(DiffNotes::summaryPlaceholder(std::nullopt), "Summary for the agent (optional)");
    EXPECT_EQ(DiffNotes::submitHelp(true, "T-1", "Ada"), "Post the comments and send them to Ada as one change request");
    EXPECT_EQ(DiffNotes::submitHelp(false, "T-1", std::nullopt), "Nothing's working on T-1 to take a review");
    EXPECT_EQ(DiffNotes::commitNotice("abc1234", 0), "Viewing abc1234 on its own, read-only. Comments go on All changes.");
    EXPECT_EQ(DiffNotes::commitNotice("abc1234", 2),
              "Viewing abc1234 on its own, read-only. Comments go on All changes, where 2 pending wait.");
}

} // namespace
} // namespace diffnoterulestest
