// The line comment composer and the cards of unsent comments: what the composer's title names,
// when "Add to review" may run, the note it adds to the task's draft, and a card's edit and delete,
// with only one editor open on a screen at a time.

#include <TarvoZezuzoz/Views/HoverCards/TaskRefHover.h>
#include <TarvoZezuzoz/tests/Views/Diff/DiffNotesFixture.h>

#include <QScrollArea>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace diffnotestest {
namespace {

class DiffNotesComposer : public DiffNotesFixture {};

TEST_F(DiffNotesComposer, TitleNamesTheSelectedLines)
{
    useReviewTask();
    struct Row {
        LineSelection selection;
        const char* title;
    };
    const Row rows[] = {
        {{"src/a.ts", 2, 2}, "Comment on src/a.ts:L21"},
        {{"src/a.ts", 3, 1}, "Comment on src/a.ts:L21\u201322"},
        {{"src/a.ts", 4, 99}, "Comment on src/a.ts:L23\u201324"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(composer(row.selection)->title(), QString::fromUtf8(row.title));
}

TEST_F(DiffNotesComposer, BlankTextKeepsAddDisabledAndControlReturnDoesNothing)
{
    useReviewTask();
    const auto card = composer({"src/a.ts", 2, 2});
    auto* add = child<SmallButton>(*card, "ComposerAdd");
    QSignalSpy added(card.get(), &LineCommentComposer::added);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(card->editor().placeholderText(), QStringLiteral("What should change here?"));

    type(card->editor(), QStringLiteral("   "));
    EXPECT_FALSE(add->isEnabled());
    pressControlReturn(card->editor());
    EXPECT_EQ(added.count(), 0);
    EXPECT_TRUE(draft()->notes().empty());
    EXPECT_EQ(card->editor().text(), QStringLiteral("   "));
}

TEST_F(DiffNotesComposer, ControlReturnAddsTheTrimmedCommentOnExactlyTheSelectedRows)
{
    useReviewTask();
    const auto card = composer({"src/a.ts", 3, 1});
    QSignalSpy added(card.get(), &LineCommentComposer::added);
    card->editor().setPlainText(QStringLiteral("  Guard the null case\n"));
    EXPECT_TRUE(child<SmallButton>(*card, "ComposerAdd")->isEnabled());
    pressControlReturn(card->editor());
    EXPECT_EQ(added.count(), 1);
    ASSERT_EQ(draft()->notes().size(), 1u);
    const Wire::ReviewNote& note = draft()->notes().front().note;
    EXPECT_EQ(note.path, "src/a.ts");
    EXPECT_EQ(note.start, 21u);
    EXPECT_EQ(note.end, 22u);
    EXPECT_EQ(note.side, Wire::DiffSide::new_);
    EXPECT_EQ(note.snippet, "-gone\n+came\n+also");
    EXPECT_EQ(note.text, "Guard the null case");
    EXPECT_TRUE(card->editor().text().isEmpty());
}

TEST_F(DiffNotesComposer, RowsWithoutLineNumbersSaveNothingAndKeepTheText)
{
    useReviewTask();
    const std::vector<DiffLine> unnumbered{DiffLine{DiffLine::Kind::context, "x", std::nullopt, std::nullopt}};
    LineCommentComposer card(state(), taskID, "src/a.ts", unnumbered, {"src/a.ts", 0, 0});
    QSignalSpy added(&card, &LineCommentComposer::added);
    EXPECT_EQ(card.title(), QStringLiteral("Comment on src/a.ts"));
    card.editor().setPlainText(QStringLiteral("Why?"));
    child<SmallButton>(card, "ComposerAdd")->click();
    EXPECT_EQ(added.count(), 0);
    EXPECT_TRUE(draft()->notes().empty());
    EXPECT_EQ(card.editor().text(), QStringLiteral("Why?"));
}

TEST_F(DiffNotesComposer, CancelAddsNothing)
{
    useReviewTask();
    const auto card = composer({"src/a.ts", 2, 2});
    QSignalSpy cancelled(card.get(), &LineCommentComposer::cancelled);
    card->editor().setPlainText(QStringLiteral("Never mind"));
    child<SmallButton>(*card, "ComposerCancel")->click();
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_TRUE(draft()->notes().empty());
    EXPECT_TRUE(card->editor().text().isEmpty());
}

TEST_F(DiffNotesComposer, TheEditorGrowsWithItsTextBetweenItsBounds)
{
    useReviewTask();
    const auto card = composer({"src/a.ts", 2, 2});
    EXPECT_EQ(card->editor().height(), NoteEditor::lowest);
    card->editor().setPlainText(QStringLiteral("line\n").repeated(40));
    EXPECT_TRUE(waitUntil([&] { return card->editor().height() == NoteEditor::highest; }));
}

class NoteCards : public DiffNotesFixture {
protected:
    // The cards of the draft's notes and, when asked, a composer, in one scroll area as on the
    // review screen.
    struct Screen {
        std::unique_ptr<QScrollArea> area;
        std::vector<DraftNoteCard*> cards;
        LineCommentComposer* composer = nullptr;
    };

    Screen screen(bool withComposer)
    {
        Screen made;
        made.area = std::make_unique<QScrollArea>();
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        for (const auto& note : draft()->notes()) {
            made.cards.push_back(new DraftNoteCard(state(), taskID, note, content));
            column->addWidget(made.cards.back());
        }
        made.area->setWidget(content);
        made.area->setWidgetResizable(true);
        made.area->resize(600, 700);
        made.area->show();
        if (withComposer) {
            made.composer = new LineCommentComposer(state(), taskID, "src/a.ts", sampleRows(), {"src/a.ts", 2, 2}, content);
            column->addWidget(made.composer);
            made.composer->show();
        }
        return made;
    }
};

TEST_F(NoteCards, HeaderBodyEditAndSave)
{
    useReviewTask();
    draft()->add(reviewNote("src/a.ts", 20, 22, "Rename **this**"));
    auto made = screen(false);
    DraftNoteCard& card = *made.cards.front();
    EXPECT_EQ(card.anchorText(), QStringLiteral("src/a.ts:L20\u201322"));
    EXPECT_EQ(card.body().source(), QStringLiteral("Rename **this**"));
    EXPECT_TRUE(child<QWidget>(card, "NoteEdit")->isVisibleTo(&card));
    ASSERT_TRUE(waitUntil([&] { return card.body().isComplete() && !card.body().textViews().empty(); }));
    EXPECT_FALSE(card.body().findChildren<TaskRefHover*>().isEmpty()) << "task references in a note show their cards";

    child<DiffIconButton>(card, "NoteEdit")->click();
    ASSERT_TRUE(card.isEditing());
    EXPECT_FALSE(child<QWidget>(card, "NoteEdit")->isVisibleTo(&card));
    EXPECT_FALSE(child<QWidget>(card, "NoteDelete")->isVisibleTo(&card));
    EXPECT_EQ(card.editor()->text(), QStringLiteral("Rename **this**"));

    card.editor()->setPlainText(QStringLiteral(" \n "));
    EXPECT_FALSE(child<SmallButton>(card, "NoteSave")->isEnabled());
    pressControlReturn(*card.editor());
    EXPECT_TRUE(card.isEditing());
    EXPECT_EQ(draft()->notes().front().note.text, "Rename **this**");

    card.editor()->setPlainText(QStringLiteral("\n  Rename it\t"));
    pressControlReturn(*card.editor());
    EXPECT_FALSE(card.isEditing());
    const Wire::ReviewNote& saved = draft()->notes().front().note;
    EXPECT_EQ(saved.text, "Rename it");
    EXPECT_EQ(saved.start, 20u);
    EXPECT_EQ(saved.end, 22u);
    EXPECT_EQ(saved.snippet, "+came");
    EXPECT_EQ(card.body().source(), QStringLiteral("Rename it"));
}

TEST_F(NoteCards, CancelLeavesTheNoteAsItWas)
{
    useReviewTask();
    draft()->add(reviewNote("src/a.ts", 21, 21, "Keep me"));
    auto made = screen(false);
    DraftNoteCard& card = *made.cards.front();
    card.startEditing();
    card.editor()->setPlainText(QStringLiteral("Changed"));
    child<SmallButton>(card, "NoteCancel")->click();
    EXPECT_FALSE(card.isEditing());
    EXPECT_EQ(draft()->notes().front().note.text, "Keep me");
}

TEST_F(NoteCards, DeletingTheLastNoteLeavesAnEmptyDraft)
{
    useReviewTask();
    draft()->add(reviewNote("src/a.ts", 21, 21, "Drop me"));
    auto made = screen(false);
    child<DiffIconButton>(*made.cards.front(), "NoteDelete")->click();
    EXPECT_TRUE(draft()->notes().empty());
    EXPECT_TRUE(draft()->paths().empty());
}

// Only one editor is open on a screen: editing a card sets the composer aside and closes any other card's
// form; a composer that opens closes every form, unsaved.
TEST_F(NoteCards, OneEditorAtATime)
{
    useReviewTask();
    draft()->add(reviewNote("src/a.ts", 21, 21, "first"));
    draft()->add(reviewNote("src/a.ts", 22, 22, "second"));
    auto made = screen(false);
    DraftNoteCard& first = *made.cards[0];
    DraftNoteCard& second = *made.cards[1];
    first.startEditing();
    first.editor()->setPlainText(QStringLiteral("unsaved"));
    second.startEditing();
    EXPECT_FALSE(first.isEditing());
    EXPECT_TRUE(second.isEditing());

    auto* content = made.area->widget();
    auto* composer = new LineCommentComposer(state(), taskID, "src/a.ts", sampleRows(), {"src/a.ts", 2, 2}, content);
    content->layout()->addWidget(composer);
    QSignalSpy setAside(composer, &LineCommentComposer::setAside);
    QSignalSpy cancelled(composer, &LineCommentComposer::cancelled);
    composer->show();
    EXPECT_FALSE(second.isEditing());
    EXPECT_EQ(draft()->notes()[0].note.text, "first");

    first.startEditing();
    EXPECT_EQ(setAside.count(), 1);
    EXPECT_EQ(cancelled.count(), 0) << "editing a note sets the composer aside, it does not cancel it";
}

TEST_F(NoteCards, ACardFollowsEditsMadeElsewhere)
{
    useReviewTask();
    const QUuid id = draft()->add(reviewNote("src/a.ts", 21, 21, "before"));
    auto made = screen(false);
    draft()->update(id, "after");
    EXPECT_EQ(made.cards.front()->body().source(), QStringLiteral("after"));
}

} // namespace
} // namespace diffnotestest
