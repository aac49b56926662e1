#include <TarvoZezuzoz/tests/State/StateFixture.h>

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace statetest {
namespace {

class Notes : public StateFixture {
protected:
    // Three notes A, B, C with the given one selected.
    std::vector<QUuid> threeNotes(std::size_t selected)
    {
        std::vector<QUuid> ids{QUuid::createUuid(), QUuid::createUuid(), QUuid::createUuid()};
        std::vector<Note> list;
        for (const QUuid& id : ids)
            list.push_back(Note{id, "Note", "", "now", std::nullopt});
        state().notesAndDocs().setNotes(list);
        state().notesAndDocs().setSelectedNote(ids[selected]);
        return ids;
    }
};

TEST_F(Notes, StartWithTheSampleNotesAndTheFirstSelected)
{
    ASSERT_FALSE(ZezuzozData::seedNotes().empty());
    EXPECT_EQ(state().notesAndDocs().notes().size(), ZezuzozData::seedNotes().size());
    EXPECT_EQ(state().notesAndDocs().selectedNote(), ZezuzozData::seedNotes().front().id);
}

struct DeleteCase {
    const char* name;
    std::size_t selected;
    std::size_t deleted;
    // Index among the original three; none for no selection.
    std::optional<std::size_t> selectedAfter;
};

class DeleteNote : public Notes, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteNote, MovesTheSelectionToItsNeighbour)
{
    const auto ids = threeNotes(GetParam().selected);
    state().notesAndDocs().setDeletingNote(ids[GetParam().deleted]);
    state().notesAndDocs().deleteNote(ids[GetParam().deleted]);
    EXPECT_EQ(state().notesAndDocs().notes().size(), 2u);
    EXPECT_FALSE(state().notesAndDocs().deletingNote());
    ASSERT_TRUE(GetParam().selectedAfter);
    EXPECT_EQ(state().notesAndDocs().selectedNote(), ids[*GetParam().selectedAfter]);
    EXPECT_EQ(state().toast()->text, "Note deleted");
}

INSTANTIATE_TEST_SUITE_P(Notes, DeleteNote,
                         ::testing::Values(DeleteCase{"selectedLastGoesToNewLast", 2, 2, 1}, DeleteCase{"selectedFirstGoesToNext", 0, 0, 1},
                                           DeleteCase{"otherKeepsSelection", 1, 0, 1}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(Notes, DeletingTheOnlyNoteLeavesNoSelection)
{
    const QUuid only = QUuid::createUuid();
    state().notesAndDocs().setNotes({Note{only, "Only", "", "now", std::nullopt}});
    state().notesAndDocs().setSelectedNote(only);
    state().notesAndDocs().deleteNote(only);
    EXPECT_TRUE(state().notesAndDocs().notes().empty());
    EXPECT_FALSE(state().notesAndDocs().selectedNote());
}

TEST_F(Notes, DeletingAnUnknownNoteChangesNothingAndSaysNothing)
{
    threeNotes(0);
    state().notesAndDocs().deleteNote(QUuid::createUuid());
    EXPECT_EQ(state().notesAndDocs().notes().size(), 3u);
    EXPECT_FALSE(state().toast());
}

TEST_F(Notes, TwoNewNotesComeFirstNewestSelected)
{
    state().notesAndDocs().newNote();
    const auto first = state().notesAndDocs().selectedNote();
    state().notesAndDocs().newNote();
    const auto notes = state().notesAndDocs().notes();
    EXPECT_EQ(notes[0].id, state().notesAndDocs().selectedNote());
    EXPECT_EQ(notes[1].id, first);
    EXPECT_TRUE(notes[0].title.empty());
    EXPECT_EQ(notes[0].updated, "now");
}

TEST_F(Notes, OpeningATaskInFullViewGoesToItsGoalPage)
{
    state().setDestination(Destination(Destination::Kind::inbox));
    state().composer().setComposing(true);
    state().openFullView("ATL-144");
    EXPECT_EQ(state().navigation().destination(), Destination::goal(state().taskSource().task("ATL-144")->goalID));
    EXPECT_FALSE(state().composer().isComposing());
    EXPECT_EQ(state().navigation().focusedTask(), "ATL-144");
    EXPECT_EQ(state().navigation().selectedTask(), "ATL-144");
    EXPECT_EQ(state().palette().recentPaletteItems().front(), PaletteItem::task("ATL-144"));
}

// An unknown id opens nothing rather than the first task of the list.
TEST_F(Notes, OpeningAnUnknownTaskOpensNothing)
{
    const Destination before = state().navigation().destination();
    state().openFullView("NOPE-9");
    EXPECT_EQ(state().navigation().destination(), before);
    EXPECT_FALSE(state().navigation().focusedTask());
    EXPECT_EQ(state().navigation().selectedTask(), "ATL-147");
}

TEST_F(Notes, DemoPolicyIsTheSamplePolicyAndLiveTheFactorys)
{
    EXPECT_EQ(state().policyInForce().maxFiles, RiskPolicy{}.maxFiles);
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.policy.maxLines = 321;
    live(first);
    EXPECT_EQ(state().policyInForce().maxLines, 321);
}

// Live notes are the factory's; a new one reaches it as a note save.
TEST_F(Notes, LiveNotesAreTheFactorysAndANewOneIsSaved)
{
    livetest::FakeSocket socket = live();
    EXPECT_TRUE(state().notesAndDocs().notes().empty());
    state().notesAndDocs().newNote();
    ASSERT_EQ(client().notes().size(), 1u);
    EXPECT_EQ(QUuid::fromString(QString::fromStdString(client().notes().front().id)), state().notesAndDocs().selectedNote());
    EXPECT_EQ(state().notesAndDocs().notes().front().id, state().notesAndDocs().selectedNote());
}

} // namespace
} // namespace statetest
