#include "TaskComposerFixture.h"

#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/Shell/AppMenus.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace composertest {
namespace {

class TaskComposerTest : public TaskComposerFixture {
protected:
    void useComposerTasks()
    {
        useTasks({agentTask("ATL-1", TaskState::building), agentTask("ATL-2", TaskState::awaitingApproval),
                  agentTask("NEW-7", TaskState::reviewing), sampleTask("ATL-3", TaskState::drafting)});
    }

    std::size_t commentsOn(const std::string& id)
    {
        const auto found = state().demo().postedComments().find(id);
        return found == state().demo().postedComments().end() ? 0 : found->second.size();
    }

    // The people the "@" picker offers for an empty query, best first.
    static std::vector<Agent> everyone() { return MentionQuery::matches(ZezuzozData::people(LiveData()), {}, 6); }
};

// Keys --------------------------------------------------------------------------------------------

TEST_F(TaskComposerTest, KeysAreRoutedThroughBothPickersOnTheRealTextBox)
{
    useComposerTasks();
    ASSERT_GE(everyone().size(), 2u);
    const std::string lastLogin = "@" + *everyone().back().github + " ";
    const std::string firstLogin = "@" + *everyone().front().github + " ";
    struct Row {
        const char* name;
        QString typed;
        std::vector<Qt::Key> keys;
        std::string draft;
        bool mentionOpen;
        bool taskOpen;
        bool focused;
        std::size_t comments;
    };
    const std::vector<Row> rows = {
        {"return picks the only person", QStringLiteral("hi @osk"), {Qt::Key_Return}, "hi @oskarv ", false, false, true, 0},
        {"tab picks too", QStringLiteral("hi @osk"), {Qt::Key_Tab}, "hi @oskarv ", false, false, true, 0},
        {"up from the first row picks the last", QStringLiteral("@"), {Qt::Key_Up, Qt::Key_Return}, lastLogin, false,
         false, true, 0},
        {"down from the last row comes back to the first", QStringLiteral("@"),
         {Qt::Key_Up, Qt::Key_Down, Qt::Key_Return}, firstLogin, false, false, true, 0},
        {"an @ after a letter opens nothing", QStringLiteral("me@"), {}, "me@", false, false, true, 0},
        {"a task reference is replaced by the bare id", QStringLiteral("see #NE"), {Qt::Key_Return}, "see NEW-7 ", false,
         false, true, 0},
        {"escape closes the picker and keeps the focus", QStringLiteral("hi @"), {Qt::Key_Escape}, "hi @", false, false,
         true, 0},
        {"a second escape gives the keyboard up", QStringLiteral("hi @"), {Qt::Key_Escape, Qt::Key_Escape}, "hi @",
         false, false, false, 0},
        {"return sends once the picker is dismissed", QStringLiteral("hi @"), {Qt::Key_Escape, Qt::Key_Return}, "",
         false, false, true, 1},
        {"the picker stays open while typing", QStringLiteral("hi #AT"), {}, "hi #AT", false, true, true, 0},
        {"return with no picker sends", QStringLiteral("  Looks right "), {Qt::Key_Return}, "", false, false, true,
         1},
        {"a blank draft sends nothing and stays", QStringLiteral("   "), {Qt::Key_Return}, "   ", false, false, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        state().composer().setComposerDrafts({});
        state().demo().setPostedComments({});
        auto& shown = composer("ATL-3", ComposerMode::comment);
        type(shown, row.typed);
        for (const Qt::Key key : row.keys)
            press(shown, key);
        EXPECT_EQ(draftOf("ATL-3"), row.draft);
        EXPECT_EQ(shown.mentionPicker() != nullptr, row.mentionOpen);
        EXPECT_EQ(shown.taskPicker() != nullptr, row.taskOpen);
        EXPECT_EQ(shown.isFocused(), row.focused);
        EXPECT_EQ(textBox(shown).hasFocus(), row.focused);
        EXPECT_EQ(commentsOn("ATL-3"), row.comments);
        delete &shown;
    }
}

TEST_F(TaskComposerTest, ArrowsMoveTheHighlightAndItGoesBackToTheTopWhenTheTriggerMoves)
{
    useComposerTasks();
    auto& shown = composer("ATL-3", ComposerMode::comment);
    type(shown, QStringLiteral("@"));
    ASSERT_NE(shown.mentionPicker(), nullptr);
    press(shown, Qt::Key_Down);
    EXPECT_EQ(shown.mentionPicker()->highlighted(), 1);
    // The caret did not move: the key went to the picker only.
    EXPECT_EQ(textBox(shown).textCursor().position(), 1);
    type(shown, QStringLiteral(" @"));
    ASSERT_NE(shown.mentionPicker(), nullptr);
    EXPECT_EQ(shown.mentionPicker()->highlighted(), 0);
    EXPECT_EQ(shown.pickers().mention().dismissedAt, std::nullopt);
}

TEST_F(TaskComposerTest, ADismissedTriggerNeverReopensButAnotherOneDoes)
{
    useComposerTasks();
    auto& shown = composer("ATL-3", ComposerMode::comment);
    type(shown, QStringLiteral("hi @"));
    press(shown, Qt::Key_Escape);
    EXPECT_EQ(shown.mentionPicker(), nullptr);
    type(shown, QStringLiteral("o"));
    press(shown, Qt::Key_Backspace);
    EXPECT_EQ(shown.mentionPicker(), nullptr) << "the trigger at 3 stays dismissed";
    type(shown, QStringLiteral(" @"));
    EXPECT_NE(shown.mentionPicker(), nullptr);
}

TEST_F(TaskComposerTest, ClickingAPickerRowInsertsThatPerson)
{
    useComposerTasks();
    auto& shown = composer("ATL-3", ComposerMode::comment);
    type(shown, QStringLiteral("ask @"));
    ASSERT_NE(shown.mentionPicker(), nullptr);
    ASSERT_GE(shown.mentionPicker()->rowCount(), 2);
    QTest::mouseClick(shown.mentionPicker()->row(1), Qt::LeftButton);
    settle();
    EXPECT_EQ_SOON(draftOf("ATL-3"), "ask @" + *everyone().at(1).github + " ");
    EXPECT_EQ_SOON(shown.mentionPicker(), nullptr);
    EXPECT_SOON(shown.isFocused());
}

TEST_F(TaskComposerTest, TheSubmitIsOffWhileAPickerIsOpenOrTheDraftIsBlank)
{
    useComposerTasks();
    auto& shown = composer("ATL-1", ComposerMode::steer);
    EXPECT_EQ(shown.submit().label, QStringLiteral("Steer Claude"));
    EXPECT_FALSE(shown.submit().send);
    type(shown, QStringLiteral("  "));
    press(shown, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(draftOf("ATL-1"), "  \n") << "Shift+Return types a line break";
    EXPECT_FALSE(shown.submit().send);
    state().composer().setComposerDrafts({});
    type(shown, QStringLiteral("ask @"));
    EXPECT_FALSE(shown.submit().send) << "the @ picker is open";
    press(shown, Qt::Key_Escape);
    EXPECT_TRUE(shown.submit().send);
    shown.setMode(ComposerMode::comment);
    EXPECT_EQ(shown.submit().label, QStringLiteral("Send Comment"));
}

TEST_F(TaskComposerTest, TheWindowsCtrlReturnCommandFollowsTheFocusedComposer)
{
    useComposerTasks();
    ShellCommands commands(state());
    QMenuBar bar;
    AppMenus menus(commands, bar);
    const auto item = [&] {
        menus.refresh();
        return menus.action(QStringLiteral("menu.return"));
    };
    auto& steering = composer("ATL-1", ComposerMode::steer);
    auto& commenting = composer("NEW-7", ComposerMode::comment);
    steering.setFocused(true);
    settle();
    ASSERT_SOON(item() != nullptr);
    EXPECT_EQ_SOON(item()->text(), QStringLiteral("Steer Claude"));
    EXPECT_EQ_SOON(item()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    EXPECT_TRUE(item()->isEnabled()) << "the command stays on with nothing to send";
    item()->trigger();
    settle();
    EXPECT_EQ(state().demo().steering().count("ATL-1"), 0u) << "nothing to send: nothing sent";
    type(commenting, QStringLiteral("Ship it"));
    EXPECT_EQ(item()->text(), QStringLiteral("Send Comment"));
    EXPECT_TRUE(item()->isEnabled());
    item()->trigger();
    settle();
    EXPECT_EQ_SOON(commentsOn("NEW-7"), 1u);
    EXPECT_EQ_SOON(draftOf("NEW-7"), "");
    // The key itself reaches the window's command through the focused text box.
    window().addAction(item());
    type(steering, QStringLiteral("Smaller steps"));
    press(steering, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(state().demo().steering().count("ATL-1"), 1u);
    EXPECT_EQ(state().demo().steering().at("ATL-1").size(), 1u);
    EXPECT_EQ(draftOf("ATL-1"), "");
}

TEST_F(TaskComposerTest, TheDemosPickerKeysGoThroughTheSameRouting)
{
    useComposerTasks();
    auto& shown = composer("ATL-3", ComposerMode::comment);
    type(shown, QStringLiteral("see #NE"));
    ASSERT_NE(shown.taskPicker(), nullptr);
    state().script().post(MentionState::demo, QStringLiteral("pick"));
    settle();
    EXPECT_EQ_SOON(draftOf("ATL-3"), "see NEW-7 ");
    // A word that names no key is ignored.
    type(shown, QStringLiteral("@"));
    state().script().post(MentionState::demo, QStringLiteral("sideways"));
    settle();
    EXPECT_EQ_SOON(draftOf("ATL-3"), "see NEW-7 @");
}

TEST_F(TaskComposerTest, TheTextBoxGrowsWithItsLines)
{
    useComposerTasks();
    auto& shown = composer("ATL-3", ComposerMode::comment);
    const int oneLine = textBox(shown).height();
    type(shown, QStringLiteral("one"));
    for (const char* line : {"two", "three", "four", "five", "six", "seven"}) {
        press(shown, Qt::Key_Return, Qt::ShiftModifier);
        type(shown, QString::fromLatin1(line));
    }
    EXPECT_GE(textBox(shown).height(), oneLine * 5);
    EXPECT_EQ(textBox(shown).verticalScrollBar()->value(), 0) << "every line shows; the first one never scrolls away";
}

// Drafts ------------------------------------------------------------------------------------------

TEST_F(TaskComposerTest, ThePageAndTheInspectorShareOneDraftPerTask)
{
    useComposerTasks();
    auto& page = composer("ATL-1", ComposerMode::steer);
    auto& inspector = composer("ATL-1", ComposerMode::comment);
    type(page, QStringLiteral("Smaller "));
    EXPECT_EQ(textBox(inspector).toPlainText(), QStringLiteral("Smaller "));
    type(inspector, QStringLiteral("commits"));
    EXPECT_EQ(textBox(page).toPlainText(), QStringLiteral("Smaller commits"));
    EXPECT_EQ(draftOf("ATL-1"), "Smaller commits");
    // Another task's composer keeps its own text, and a new composer of the first task finds it.
    auto& other = composer("NEW-7", ComposerMode::comment);
    EXPECT_EQ(textBox(other).toPlainText(), QString());
    delete &page;
    delete &inspector;
    auto& again = composer("ATL-1", ComposerMode::steer);
    EXPECT_EQ(textBox(again).toPlainText(), QStringLiteral("Smaller commits"));
}

TEST_F(TaskComposerTest, ADraftIsStoredAsTypedAndSentTrimmed)
{
    useComposerTasks();
    auto& shown = composer("ATL-3", ComposerMode::comment);
    shown.setDraft(QStringLiteral("  Looks right \n"));
    settle();
    EXPECT_EQ_SOON(draftOf("ATL-3"), "  Looks right \n");
    click(shown, "composerSend");
    ASSERT_EQ(commentsOn("ATL-3"), 1u);
    EXPECT_EQ(state().demo().postedComments().at("ATL-3").front().text, "Looks right");
    EXPECT_EQ(state().composer().composerDrafts().count("ATL-3"), 0u);
}

// Live ----------------------------------------------------------------------------------------------

Wire::ServerToClientSnapshot composerSnapshot()
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.tasks = {factoryTask("t1", Wire::TaskState::building), factoryTask("t2", Wire::TaskState::drafting)};
    return first;
}

TEST_F(TaskComposerTest, SteersAndCommentsReachTheFactoryAsTheirMessages)
{
    goLiveWith(composerSnapshot());
    auto& shown = composer("t1", ComposerMode::steer);
    ASSERT_TRUE(shown.isVisible());
    auto& timing = child<QToolButton>(shown, "composerTiming");
    ASSERT_TRUE(timing.isVisible());
    EXPECT_EQ(timing.text(), QStringLiteral("At next step"));
    timing.menu()->actions().at(1)->trigger();
    settle();
    EXPECT_EQ_SOON(timing.text(), QStringLiteral("Interrupt now"));
    EXPECT_EQ_SOON(child<QLabel>(shown, "composerHint").text(), QStringLiteral("Interrupts after the current edit"));
    type(shown, QStringLiteral("Use the helper "));
    press(shown, Qt::Key_Return);
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.steer","id":"t1","text":"Use the helper","interrupt":true})"));
    EXPECT_EQ(draftOf("t1"), "");

    timing.menu()->actions().at(0)->trigger();
    type(shown, QStringLiteral("Later is fine"));
    press(shown, Qt::Key_Return);
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.steer","id":"t1","text":"Later is fine"})"));

    click(shown, "composerCommentTab");
    EXPECT_EQ(shown.mode(), ComposerMode::comment);
    type(shown, QStringLiteral("For the team"));
    click(shown, "composerSend");
    EXPECT_EQ(sentOne(), parsed(R"({"type":"task.comment","id":"t1","text":"For the team"})"));
}

TEST_F(TaskComposerTest, ARefusedSendKeepsTheDraft)
{
    goLiveWith(composerSnapshot());
    auto& shown = composer("t1", ComposerMode::steer);
    dropConnection();
    type(shown, QStringLiteral("Keep me"));
    press(shown, Qt::Key_Return);
    EXPECT_EQ(draftOf("t1"), "Keep me");
    EXPECT_EQ(textBox(shown).toPlainText(), QStringLiteral("Keep me"));
    EXPECT_EQ(toastText(), "You're offline: not sent");
    shown.setMode(ComposerMode::comment);
    click(shown, "composerSend");
    EXPECT_EQ(draftOf("t1"), "Keep me");
}

// A steer the factory turns down, its reason in the factory's toast, is back in the text box to be
// sent again.
TEST_F(TaskComposerTest, ASteerTheFactoryTurnsDownIsBackInTheTextBox)
{
    goLiveWith(composerSnapshot());
    auto& shown = composer("t1", ComposerMode::steer);
    type(shown, QStringLiteral("Use the helper"));
    press(shown, Qt::Key_Return);
    sentOne();
    EXPECT_EQ(textBox(shown).toPlainText(), QString());
    reply(Wire::ServerToClientToast{"Nothing was sent to the agent of t1: its agent is still starting", "t1"},
        [&] { return textBox(shown).toPlainText() == QStringLiteral("Use the helper"); });
    EXPECT_EQ(textBox(shown).toPlainText(), QStringLiteral("Use the helper"));
}

// Modes and forms -----------------------------------------------------------------------------------

TEST_F(TaskComposerTest, WhatEachModeShows)
{
    useComposerTasks();
    struct Row {
        const char* name;
        const char* id;
        ComposerMode mode;
        bool modeRow;
        bool suggestions;
        bool timing;
        const char* placeholder;
        const char* firstSuggestion;
    };
    const std::vector<Row> rows = {
        {"building, steer", "ATL-1", ComposerMode::steer, true, true, true, "Tell Claude what to change mid-build…",
         "Add a test for this"},
        {"awaiting approval, steer", "ATL-2", ComposerMode::steer, true, true, false,
         "What should Claude change for plan v2?", "Smaller steps"},
        {"awaiting approval, comment", "ATL-2", ComposerMode::comment, true, false, false,
         "Comment for teammates; doesn't send the plan back to Claude…", "Smaller steps"},
        {"reviewing, steer", "NEW-7", ComposerMode::steer, true, true, false, "What should Claude fix before merge?",
         "Record a longer video"},
        {"drafting, whatever the host's mode", "ATL-3", ComposerMode::steer, false, false, false,
         "Comment or @mention someone…", "Smaller steps"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto& shown = composer(row.id, row.mode);
        EXPECT_EQ(child<QWidget>(shown, "composerSteerTab").isVisible(), row.modeRow);
        EXPECT_EQ(child(shown, "composerSuggestion0").isVisible(), row.suggestions);
        EXPECT_EQ(child(shown, "composerSuggestion0").text(), QString::fromUtf8(row.firstSuggestion));
        EXPECT_EQ(child<QWidget>(shown, "composerTiming").isVisible(), row.timing);
        EXPECT_EQ(textBox(shown).placeholderText(), QString::fromUtf8(row.placeholder));
        delete &shown;
    }
}

// In a row too narrow for all three, the suggestions wrap onto another line, each whole.
TEST_F(TaskComposerTest, ANarrowRowWrapsTheSuggestionsWhole)
{
    useComposerTasks();
    auto& shown = composer("ATL-1", ComposerMode::steer);
    const auto& widest = child<ComposerChip>(shown, "composerSuggestion0");
    const auto& shortest = child<ComposerChip>(shown, "composerSuggestion1");
    const auto& longest = child<ComposerChip>(shown, "composerSuggestion2");
    const QWidget& row = *shortest.parentWidget();
    const int room = 3 * shortest.sizeHint().width() + 2 * 6 + 10;
    ASSERT_LT(room, widest.sizeHint().width() + shortest.sizeHint().width() + longest.sizeHint().width() + 2 * 6);
    window().resize(window().width() - row.width() + room, window().height());
    settle();
    ASSERT_EQ_SOON(row.width(), room);
    for (const ComposerChip* chip : {&widest, &shortest, &longest}) {
        SCOPED_TRACE(chip->text().toStdString());
        EXPECT_EQ_SOON(chip->shownText(), chip->text());
    }
    EXPECT_GT(std::max({widest.y(), shortest.y(), longest.y()}), std::min({widest.y(), shortest.y(), longest.y()})) << "the row took a second line";
}

TEST_F(TaskComposerTest, ASuggestionReplacesTheDraftAndFocusesTheTextBox)
{
    useComposerTasks();
    auto& shown = composer("ATL-1", ComposerMode::steer);
    shown.setDraft(QStringLiteral("something else"));
    click(shown, "composerSuggestion1");
    EXPECT_EQ(draftOf("ATL-1"), "Smaller commits");
    EXPECT_TRUE(shown.isFocused());
}

TEST_F(TaskComposerTest, ATaskThatBecomesSteerableSwitchesToSteering)
{
    useComposerTasks();
    auto& shown = composer("ATL-3", ComposerMode::comment);
    std::vector<ComposerMode> told;
    QObject::connect(&shown, &TaskComposer::modeChanged, [&](ComposerMode mode) { told.push_back(mode); });
    auto tasks = state().taskSource().tasks();
    for (auto& task : tasks)
        if (task.id == "ATL-3") {
            task.agent = composerAgent();
            task.state = TaskState::planning;
        }
    state().setTasks(tasks);
    settle();
    EXPECT_EQ_SOON(shown.mode(), ComposerMode::steer);
    EXPECT_EQ_SOON(told, std::vector<ComposerMode>{ComposerMode::steer});
    EXPECT_SOON(child<QWidget>(shown, "composerSteerTab").isVisible());
}

// Signed in, the ready-made steers are the demo's and fit no real task, so none is offered; once the
// factory reports the task merged, nothing is left to steer.
TEST_F(TaskComposerTest, ALiveTaskOffersNoReadyMadeSteersAndAMergedOneNoSteering)
{
    Wire::ServerToClientSnapshot first = livetest::snapshot();
    first.tasks = {factoryTask("t1", Wire::TaskState::reviewing)};
    goLiveWith(first);
    auto& shown = composer("t1", ComposerMode::steer);
    ASSERT_TRUE(child<QWidget>(shown, "composerSteerTab").isVisible());
    EXPECT_FALSE(child<QWidget>(shown, "composerSuggestion0").isVisible());
    reply(Wire::ServerToClientTaskUpdated{factoryTask("t1", Wire::TaskState::merged)},
        [&] { return state().taskSource().task("t1") && state().taskSource().task("t1")->state == TaskState::merged; });
    EXPECT_SOON(!child<QWidget>(shown, "composerSteerTab").isVisible());
    EXPECT_EQ_SOON(textBox(shown).placeholderText(), QStringLiteral("Comment or @mention someone\u2026"));
}

TEST_F(TaskComposerTest, AnUnknownTaskShowsNothing)
{
    useComposerTasks();
    auto& shown = composer("GONE-1", ComposerMode::steer);
    EXPECT_FALSE(shown.isVisible());
    EXPECT_FALSE(shown.submit().send);
    shown.send();
    EXPECT_TRUE(state().demo().postedComments().empty());
}

TEST_F(TaskComposerTest, TheDemoTypesAndSendsAsAComment)
{
    useComposerTasks();
    auto& shown = composer("ATL-1", ComposerMode::steer);
    state().script().post(TaskComposer::demoType, {}, {{QStringLiteral("text"), QStringLiteral("From the demo")}});
    settle();
    EXPECT_EQ_SOON(draftOf("ATL-1"), "From the demo");
    EXPECT_SOON(shown.isFocused());
    state().script().post(TaskComposer::demoSend);
    settle();
    EXPECT_EQ_SOON(commentsOn("ATL-1"), 1u);
    // A typed value that is not a text empties the draft.
    shown.setDraft(QStringLiteral("x"));
    state().script().post(TaskComposer::demoType, {}, {{QStringLiteral("text"), 42}});
    settle();
    EXPECT_EQ_SOON(draftOf("ATL-1"), "");
}

} // namespace
} // namespace composertest
