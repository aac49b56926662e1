// Where the composer, the unsent comments and the review threads sit among a diff's rows, as
// tables: the row each lands under, their order under one row, what a read-only screen or hidden
// threads leave out, a comment staying on its line when the diff changes under it, and threads on
// no shown row handed back for the list above the files. Then the cards as the file view makes them.

#include <TarvoZezuzoz/Views/Diff/ReviewExtras.h>
#include <TarvoZezuzoz/tests/Views/Diff/DiffNotesFixture.h>

namespace diffnotestest {
namespace {

// What one extra is: its kind (the id's first part), file and row.
struct Placed {
    std::string kind;
    std::string path;
    std::size_t row = 0;

    friend bool operator==(const Placed&, const Placed&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Placed& placed)
    {
        return out << placed.kind << " " << placed.path << "@" << placed.row;
    }
};

std::vector<Placed> placedOf(const ReviewExtras& extras)
{
    std::vector<Placed> placed;
    for (const auto& extra : extras.extras)
        placed.push_back({extra.id.substr(0, extra.id.find(':')), extra.path, extra.row});
    return placed;
}

std::vector<std::string> idsOf(const std::vector<Wire::ReviewThread>& threads)
{
    std::vector<std::string> ids;
    for (const auto& thread : threads)
        ids.push_back(thread.id);
    return ids;
}

Wire::ReviewThread threadOn(std::string id, std::string path, std::optional<std::uint32_t> line,
                            Wire::DiffSide side = Wire::DiffSide::new_)
{
    Wire::ReviewThread thread;
    thread.id = std::move(id);
    thread.path = std::move(path);
    thread.line = line;
    thread.side = side;
    thread.comments = {{"mira", "Look here", 0}};
    return thread;
}

// src/a.ts rows: 0 keep (old 10, new 20), 1 -gone (old 11), 2 +came (new 21), 3 +also (new 22),
// 4 tail (old 12, new 23), 5 +const (new 24). src/b.ts: one added row, new line 1.
std::vector<DiffFile> sampleFiles()
{
    std::vector<DiffFile> files;
    files.emplace_back("src/a.ts", 4, 1, std::nullopt, std::vector<DiffHunk>{sampleHunk()});
    files.emplace_back("src/b.ts", 1, 0, std::nullopt,
                       std::vector<DiffHunk>{DiffHunk(0, 1, "", std::nullopt, std::vector<std::string>{"+only"})});
    return files;
}

class Extras : public DiffNotesFixture {};

TEST_F(Extras, EachCardUnderItsRowInStackingOrder)
{
    useReviewTask();
    draft()->add(reviewNote("src/a.ts", 21, 22, "on the added pair"));
    auto onRemoved = reviewNote("src/a.ts", 11, 11, "on the removed row");
    onRemoved.side = Wire::DiffSide::old;
    draft()->add(onRemoved);
    draft()->add(reviewNote("src/b.ts", 1, 1, "in b"));
    draft()->add(reviewNote("src/gone.ts", 1, 1, "file not shown"));
    const std::vector threads{threadOn("t-a22", "src/a.ts", 22), threadOn("t-old11", "src/a.ts", 11, Wire::DiffSide::old),
                              threadOn("t-b1", "src/b.ts", 1)};

    struct Row {
        const char* name;
        std::optional<LineSelection> composing;
        bool showThreads;
        bool readOnly;
        std::vector<Placed> placed;
    };
    const Row rows[] = {
        {"threads, notes and a composer on the same row",
         LineSelection{"src/a.ts", 2, 3},
         true,
         false,
         {{"thread", "src/a.ts", 1}, {"note", "src/a.ts", 1}, {"thread", "src/a.ts", 3}, {"note", "src/a.ts", 3},
          {"composer", "src/a.ts", 3}, {"thread", "src/b.ts", 0}, {"note", "src/b.ts", 0}}},
        {"threads hidden",
         std::nullopt,
         false,
         false,
         {{"note", "src/a.ts", 1}, {"note", "src/a.ts", 3}, {"note", "src/b.ts", 0}}},
        {"a composer past the last row sits after it",
         LineSelection{"src/b.ts", 0, 7},
         false,
         false,
         {{"note", "src/a.ts", 1}, {"note", "src/a.ts", 3}, {"note", "src/b.ts", 0}, {"composer", "src/b.ts", 0}}},
        {"a composer on a file not shown",
         LineSelection{"src/gone.ts", 0, 0},
         false,
         false,
         {{"note", "src/a.ts", 1}, {"note", "src/a.ts", 3}, {"note", "src/b.ts", 0}}},
        {"read-only shows nothing", LineSelection{"src/a.ts", 2, 2}, true, true, {}},
    };
    for (const Row& row : rows) {
        const auto extras = reviewExtras(state(), taskID, sampleFiles(), threads, row.composing, row.showThreads, row.readOnly);
        EXPECT_EQ(placedOf(extras), row.placed) << row.name;
        EXPECT_TRUE(extras.elsewhere.empty()) << row.name;
    }
}

TEST_F(Extras, ThreadsOnNoShownRowGoElsewhere)
{
    useReviewTask();
    const std::vector threads{threadOn("on-row", "src/a.ts", 21), threadOn("no-line", "src/a.ts", std::nullopt),
                              threadOn("line-not-shown", "src/a.ts", 400), threadOn("old-side-added", "src/a.ts", 21, Wire::DiffSide::old),
                              threadOn("other-file", "src/other.ts", 3), threadOn("b-on-row", "src/b.ts", 1)};
    const auto shown = reviewExtras(state(), taskID, sampleFiles(), threads, std::nullopt, true, false);
    EXPECT_EQ(placedOf(shown), (std::vector<Placed>{{"thread", "src/a.ts", 2}, {"thread", "src/b.ts", 0}}));
    EXPECT_EQ(idsOf(shown.elsewhere), (std::vector<std::string>{"no-line", "line-not-shown", "old-side-added", "other-file"}));

    EXPECT_TRUE(reviewExtras(state(), taskID, sampleFiles(), threads, std::nullopt, false, false).elsewhere.empty());
    EXPECT_TRUE(reviewExtras(state(), taskID, sampleFiles(), threads, std::nullopt, true, true).elsewhere.empty());
}

// The agent pushed again: lines moved, the note's line now sits on another row; a line the new
// diff no longer shows puts the note after the file's last row, never out of sight.
TEST_F(Extras, ACommentStaysOnItsLineWhenTheDiffChanges)
{
    useReviewTask();
    draft()->add(reviewNote("src/a.ts", 22, 22, "on new line 22"));
    const auto before = reviewExtras(state(), taskID, sampleFiles(), {}, std::nullopt, false, false);
    EXPECT_EQ(placedOf(before), (std::vector<Placed>{{"note", "src/a.ts", 3}}));

    struct Row {
        const char* name;
        DiffHunk hunk;
        std::size_t row;
    };
    const Row rows[] = {
        {"two rows added above", DiffHunk(10, 18, "", std::nullopt, std::vector<std::string>{"+n1", "+n2", " keep", "+came", "+also"}), 4},
        {"now a context row further down", DiffHunk(19, 20, "", std::nullopt, std::vector<std::string>{"-x", " a", " b", " c"}), 3},
        {"no longer shown", DiffHunk(1, 1, "", std::nullopt, std::vector<std::string>{" a", "+b", " c"}), 2},
    };
    for (const Row& row : rows) {
        std::vector<DiffFile> changed;
        changed.emplace_back("src/a.ts", 2, 0, std::nullopt, std::vector<DiffHunk>{row.hunk});
        const auto after = reviewExtras(state(), taskID, changed, {}, std::nullopt, false, false);
        EXPECT_EQ(placedOf(after), (std::vector<Placed>{{"note", "src/a.ts", row.row}})) << row.name;
    }
}

TEST_F(Extras, TheFileViewMakesTheCardsAndKeepsThemAcrossRebuilds)
{
    useReviewTask();
    const QUuid id = draft()->add(reviewNote("src/a.ts", 22, 22, "kept"));
    DiffFilesView view;
    view.resize(900, 600);
    view.show();
    view.setFiles(sampleFiles(), "k1");
    const LineSelection selection{"src/a.ts", 2, 2};
    const std::vector threads{threadOn("t1", "src/a.ts", 20)};
    view.setExtras(reviewExtras(state(), taskID, view.files(), threads, selection, true, false).extras);

    const std::string noteID = ReviewExtraIDs::note(draft()->notes().front());
    ASSERT_TRUE(waitUntil([&] { return view.extraWidget(noteID) != nullptr; }));
    auto* card = qobject_cast<DraftNoteCard*>(view.extraWidget(noteID));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->note().id, id);
    EXPECT_NE(qobject_cast<ReviewThreadCard*>(view.extraWidget(ReviewExtraIDs::thread(threads.front()))), nullptr);
    auto* composer = qobject_cast<LineCommentComposer*>(view.extraWidget(ReviewExtraIDs::composer(selection)));
    ASSERT_NE(composer, nullptr);

    composer->editor().setPlainText(QStringLiteral("Second thought"));
    ASSERT_TRUE(composer->add());
    view.setExtras(reviewExtras(state(), taskID, view.files(), threads, std::nullopt, true, false).extras);
    EXPECT_EQ(view.extraWidget(noteID), card);
    EXPECT_EQ(view.extraWidget(ReviewExtraIDs::composer(selection)), nullptr);
    EXPECT_TRUE(waitUntil([&] { return view.extraWidget(ReviewExtraIDs::note(draft()->notes().back())) != nullptr; }));
}

// Markdown is written after the card is made (here in another scheme than it was made in), and again
// when the scheme changes; the card then takes the height its text needs, so no gap opens under a
// short comment.
TEST_F(Extras, CardsInTheFileViewTakeTheHeightOfTheirWrittenText)
{
    useReviewTask();
    draft()->add(reviewNote("src/a.ts", 22, 22, "Short."));
    DiffFilesView view;
    view.resize(900, 600);
    view.setFiles(sampleFiles(), "k1");
    auto discussed = threadOn("t1", "src/a.ts", 22);
    discussed.comments = {{"mira", "Could this be **one** call?", 0}, {"ada", "Done in the next push.", 0}};
    const std::vector threads{discussed};
    view.setExtras(reviewExtras(state(), taskID, view.files(), threads, LineSelection{"src/a.ts", 4, 5}, true, false).extras);
    view.setPalette(Theme::palette(Scheme::dark));
    view.show();
    const std::string noteID = ReviewExtraIDs::note(draft()->notes().front());
    ASSERT_TRUE(waitUntil([&] { return view.extraWidget(noteID) != nullptr; }));
    auto* card = qobject_cast<DraftNoteCard*>(view.extraWidget(noteID));
    auto* thread = qobject_cast<ReviewThreadCard*>(view.extraWidget(ReviewExtraIDs::thread(threads.front())));
    ASSERT_TRUE(card && thread);
    // The note card: a 32 px header, a hairline, the text with 12 px above and below, the shadow's room.
    const auto noteFits = [&] {
        const int text = card->body().sizeHint().height();
        return card->body().isComplete() && card->height() == 32 + 1 + 12 + text + 12 + DiffCardFrame::shadowRoom;
    };
    EXPECT_TRUE(waitUntil(noteFits)) << card->height() << " for text " << card->body().sizeHint().height();
    // The thread card: header, hairline, 12 px padding, per comment its author line, 4 px and its
    // text, 12 px between comments and below the last, the shadow's room.
    const auto threadFits = [&] {
        const int author = QFontMetrics(Theme::font(12, QFont::DemiBold)).height();
        int wanted = 32 + 1 + 12 + 12 + DiffCardFrame::shadowRoom - 12;
        for (const MarkdownPreview* body : thread->bodies()) {
            if (!body->isComplete())
                return false;
            wanted += author + 4 + body->sizeHint().height() + 12;
        }
        return thread->height() == wanted;
    };
    EXPECT_TRUE(waitUntil(threadFits)) << thread->height();

    // A scheme change writes the text again; the cards follow once more.
    view.setPalette(Theme::palette(Scheme::light));
    EXPECT_TRUE(waitUntil(noteFits)) << card->height() << " for text " << card->body().sizeHint().height();
    EXPECT_TRUE(waitUntil(threadFits)) << thread->height();
}

} // namespace
} // namespace diffnotestest
