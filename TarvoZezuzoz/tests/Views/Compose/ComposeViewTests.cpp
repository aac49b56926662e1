// The new-task composer in the main window: typing writes the app state's draft, Ctrl+Return sends
// it from the focused title or brief, Shift-Tab in the brief returns to the title, and the draft
// outlives leaving the composer and a send that did not go out. Against the fake factory the task
// goes out as one create message over a real socket.

#include "ComposerWindowFixture.h"

#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Compose/ComposeTemplates.h>

#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <functional>

namespace composetest {
namespace {

class Composer : public ComposerWindowFixture {};

TEST_F(Composer, TheRouterShowsTheComposerWithItsTitleFocusedAndTheCaretAtTheEnd)
{
    ComposeDraft draft = state().composer().draft();
    draft.title = "Existing title";
    state().composer().setDraft(draft);
    ComposeView& view = composer();
    EXPECT_EQ(pageName(), QStringLiteral("ComposeView"));
    EXPECT_EQ(view.titleField()->toPlainText(), QStringLiteral("Existing title"));
    EXPECT_EQ(view.titleField()->placeholderText(), QStringLiteral("What needs to happen?"));
    ASSERT_TRUE(waitUntil([&] {
        return QApplication::focusWidget() == view.titleField() && view.titleField()->textCursor().position() == 14;
    }));
    EXPECT_FALSE(view.titleField()->textCursor().hasSelection());
    EXPECT_GE(view.briefEditor()->minimumSizeHint().height(), 420);
}

TEST_F(Composer, TypingWritesTheDraftAndShiftTabInTheBriefReturnsToTheTitle)
{
    composer();
    typeInto(title(), QStringLiteral("Fix login"));
    typeInto(brief(), QStringLiteral("The brief"));
    EXPECT_EQ(state().composer().draft().title, "Fix login");
    EXPECT_EQ(state().composer().draft().body, "The brief");
    QTest::keyClick(&brief(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == &title() && title().textCursor().position() == 9; }));
    EXPECT_EQ(state().composer().draft().body, "The brief");
}

TEST_F(Composer, ReturnInTheTitleMovesOnWithoutBreakingTheLine)
{
    composer();
    typeInto(title(), QStringLiteral("One line"));
    QTest::keyClick(&title(), Qt::Key_Return);
    catchUp();
    EXPECT_EQ(state().composer().draft().title, "One line");
    EXPECT_NE(QApplication::focusWidget(), &title());
}

TEST_F(Composer, CtrlReturnFromTheFocusedBriefCreatesTheDemoTaskAndCloses)
{
    composer();
    typeInto(title(), QStringLiteral("Demo task"));
    typeInto(brief(), QStringLiteral("Make it so"));
    pressSend(brief());
    EXPECT_FALSE(state().composer().isComposing());
    EXPECT_NE(pageName(), QStringLiteral("ComposeView"));
    const auto& tasks = state().taskSource().tasks();
    EXPECT_TRUE(std::ranges::any_of(tasks, [](const ZezuzozTask& task) { return task.title == "Demo task" && task.brief == "Make it so"; }));
    EXPECT_TRUE(toastText().contains(QStringLiteral(" created · ")));
}

TEST_F(Composer, TheDraftSurvivesLeavingAndARefusedSend)
{
    composer();
    typeInto(brief(), QStringLiteral("Kept brief"));
    pressSend(brief());
    EXPECT_EQ(toastText(), QStringLiteral("Give the task a title first"));
    EXPECT_TRUE(state().composer().isComposing());
    EXPECT_EQ(brief().toPlainText(), QStringLiteral("Kept brief"));

    typeInto(title(), QStringLiteral("Kept title"));
    state().composer().cancelCompose();
    catchUp();
    EXPECT_NE(pageName(), QStringLiteral("ComposeView"));
    state().composer().startCompose();
    catchUp();
    ComposeView& again = composer();
    EXPECT_EQ(again.titleField()->toPlainText(), QStringLiteral("Kept title"));
    EXPECT_EQ(again.briefEditor()->text(), QStringLiteral("Kept brief"));
}

TEST_F(Composer, TemplatesReplaceTheBriefAndTheExampleAlsoTheTitle)
{
    composer();
    typeInto(title(), QStringLiteral("Mine"));
    typeInto(brief(), QStringLiteral("Written brief"));
    find<ComposeButton>(QStringLiteral("compose.template.Bug"))->click();
    catchUp();
    EXPECT_EQ(state().composer().draft().title, "Mine");
    EXPECT_EQ(state().composer().draft().body, ComposeTemplates::templates[1].text);
    EXPECT_EQ(brief().toPlainText().toStdString(), ComposeTemplates::templates[1].text);
    find<ComposeButton>(QStringLiteral("compose.template.Example brief"))->click();
    catchUp();
    EXPECT_EQ(state().composer().draft().title, ComposeTemplates::exampleTitle);
    EXPECT_EQ(title().toPlainText(), QString::fromLatin1(ComposeTemplates::exampleTitle));
    EXPECT_TRUE(QString::fromStdString(state().composer().draft().body).startsWith(QStringLiteral("Let people sign in with a passkey")));
    EXPECT_EQ(panelText(QStringLiteral("readingPanel.checksCount")), QStringLiteral("4 checks"));
    EXPECT_TRUE(inPanel(QStringLiteral("readingPanel.notifies")));
}

TEST_F(Composer, TheActionBarShowsDiscardAndTheSetAsideNoteOnlyForDraftsWorthKeeping)
{
    composer();
    EXPECT_FALSE(find(QStringLiteral("compose.discard")));
    EXPECT_FALSE(find(QStringLiteral("compose.setAside")));
    EXPECT_EQ(labelText(QStringLiteral("compose.checklistLine")),
              QStringLiteral("No “Done when” checklist yet. ") + QString::fromStdString(state().composer().assignee(state().composer().draft()).name) +
                  QStringLiteral(" will propose one with the plan."));
    state().composer().setParkedDraft(ComposeDraft{});
    catchUp();
    EXPECT_FALSE(find(QStringLiteral("compose.setAside")));
    typeInto(title(), QStringLiteral("Something"));
    EXPECT_TRUE(find(QStringLiteral("compose.discard")));
    EXPECT_FALSE(find(QStringLiteral("compose.setAside")));
    ComposeDraft parked;
    parked.title = "Parked";
    ComposeDraft draft;
    state().composer().setParkedDraft(parked);
    catchUp();
    EXPECT_TRUE(find(QStringLiteral("compose.setAside")));
    draft = state().composer().draft();
    draft.body = "## Done when\n- [ ] one\n- [ ] two\n- [ ] three";
    state().composer().setDraft(draft);
    catchUp();
    EXPECT_EQ(labelText(QStringLiteral("compose.checklistLine")),
              QStringLiteral("3 checks become proof requirements for ") + QString::fromStdString(state().composer().assignee(state().composer().draft()).name) +
                  QStringLiteral("."));
    find<ComposeButton>(QStringLiteral("compose.discard"))->click();
    catchUp();
    EXPECT_FALSE(state().composer().isComposing());
}

// The brief's placeholder suggests a "## Done when" heading: typing it opens no picker or popup,
// empty or not, and nothing stays open over the composer.
TEST_F(Composer, TypingTheSuggestedHeadingOpensNothing)
{
    composer();
    typeInto(brief(), QStringLiteral("## Done when"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    for (QWidget* shown : window().findChildren<QWidget*>())
        if (qobject_cast<TaskRefPicker*>(shown) || qobject_cast<MentionPicker*>(shown))
            EXPECT_FALSE(shown->isVisible()) << shown->metaObject()->className();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != &window() && top->isVisible())
            EXPECT_TRUE(top->windowFlags().testFlag(Qt::ToolTip)) << "open over the composer: " << top->metaObject()->className()
                                                                  << " " << top->objectName().toStdString();
    EXPECT_EQ(state().composer().draft().body, "## Done when");
}

// A picker that goes leaves nothing of itself on the screen: what the window shows where it was is
// what the window draws afresh. Either picker, closed by the key that ends its query.
TEST_F(Composer, APickerThatGoesLeavesNoPictureOfItselfOnScreen)
{
    struct Row {
        const char* name;
        QString opening;
        std::function<void(QWidget&)> closing;
    };
    const std::vector<Row> rows{
        {"a second # ends a task reference", QStringLiteral("#"), [](QWidget& editor) { QTest::keyClicks(&editor, QStringLiteral("#")); }},
        {"the @ taken back ends a mention", QStringLiteral("@"), [](QWidget& editor) { QTest::keyClick(&editor, Qt::Key_Backspace); }},
    };
    composer();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        brief().clear();
        typeInto(brief(), row.opening);
        MentionPickerCard* picker = nullptr;
        for (MentionPickerCard* found : window().findChildren<MentionPickerCard*>())
            if (found->isVisible())
                picker = found;
        ASSERT_NE(picker, nullptr) << "the key opens a picker";
        const QRect where = QRect(picker->mapTo(&window(), QPoint(0, 0)), picker->size()).adjusted(-30, -30, 30, 30);
        row.closing(brief());
        catchUp();
        ASSERT_TRUE(std::ranges::none_of(window().findChildren<MentionPickerCard*>(), &QWidget::isVisible));
        const QImage shown = window().screen()->grabWindow(window().winId()).toImage().copy(where);
        const QImage drawn = window().grab().toImage().copy(where);
        EXPECT_EQ(shown.convertToFormat(QImage::Format_RGB32), drawn.convertToFormat(QImage::Format_RGB32));
    }
}

TEST_F(Composer, ThePreviewTabRendersTheBriefAtTheComposersSize)
{
    ComposeView& view = composer();
    typeInto(brief(), QStringLiteral("Some **bold** words"));
    view.briefEditor()->setPreviewing(true);
    catchUp();
    auto* preview = view.briefEditor()->findChild<MarkdownPreview*>();
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->isVisibleTo(&view));
    EXPECT_EQ(preview->source(), QStringLiteral("Some **bold** words"));
    EXPECT_DOUBLE_EQ(preview->baseSize(), 13.5);
}

TEST_F(Composer, InDemoModeThereIsNoAIButtonAndTheRowStartsFromTheTemplates)
{
    composer();
    EXPECT_FALSE(find(QStringLiteral("compose.draftWithAI")));
    auto* row = find(QStringLiteral("compose.templates"));
    ASSERT_TRUE(row);
    const auto labels = row->findChildren<QLabel*>();
    ASSERT_FALSE(labels.isEmpty());
    EXPECT_EQ(labels.front()->text(), QStringLiteral("Start from"));
}

TEST_F(Composer, TheEditorAndPanelStackWhenTheWindowLeavesTooLittleRoom)
{
    ComposeView& view = composer({1600, 900});
    EXPECT_FALSE(view.isStacked());
    EXPECT_EQ(view.readingPanel()->width(), 320);
    window().resize(1000, 900);
    catchUp();
    EXPECT_TRUE(view.isStacked());
    EXPECT_LE(view.readingPanel()->width(), 760);
    EXPECT_GT(view.readingPanel()->geometry().top(), view.briefEditor()->mapTo(view.readingPanel()->parentWidget(), QPoint()).y());
}

// The panel's lines are made at a new widget's narrow width and wrap to their own after: the
// composer then fits, with nothing to scroll.
TEST_F(Composer, AWideComposerThatFitsHasNothingToScroll)
{
    ComposeView& view = composer({1600, 1000});
    find<ComposeButton>(QStringLiteral("compose.template.Example brief"))->click();
    catchUp();
    auto* scroll = view.findChild<QScrollArea*>(QStringLiteral("compose.scroll"));
    ASSERT_TRUE(scroll);
    ASSERT_LT(view.readingPanel()->height(), scroll->viewport()->height());
    EXPECT_TRUE(waitUntil([&] { return scroll->verticalScrollBar()->maximum() == 0; }))
        << "room to scroll: " << scroll->verticalScrollBar()->maximum() << " px";
}

TEST_F(Composer, RendersWideAndNarrowInBothSchemes)
{
    composer();
    find<ComposeButton>(QStringLiteral("compose.template.Example brief"))->click();
    for (const auto& [name, size] : {std::pair{"compose-wide", QSize(1600, 1000)}, std::pair{"compose-narrow", QSize(1000, 1400)}}) {
        window().resize(size);
        ComposeView& view = composer(size);
        catchUp();
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            window().setPalette(Theme::palette(scheme));
            catchUp();
            const QImage picture = view.grab().toImage();
            EXPECT_TRUE(picture.save(renderPath(QString::fromLatin1(name) + QLatin1Char('-') + QLatin1String(schemeName(scheme)))));
        }
    }
}

// Signed in to the fake factory ------------------------------------------------------------------------

class LiveComposer : public ComposerWindowFixture {
protected:
    // The composer opens over a goal of the factory's other than the first, which the tests pick.
    LiveComposer() { state().setDestination(Destination::goal("g2")); }

    livetest::FakeSocket socket = live();

    void pickGoalLaunch()
    {
        auto* goal = inPanel<QComboBox>(QStringLiteral("readingPanel.goal"));
        ASSERT_TRUE(goal);
        QTest::keyClick(goal, Qt::Key_Home);
        catchUp();
        ASSERT_EQ(state().composer().draft().goal, "g1");
        EXPECT_TRUE(state().composer().draft().goalChosen);
    }
};

TEST_F(LiveComposer, CtrlReturnSendsOneCreateMessageAndCloses)
{
    composer();
    pickGoalLaunch();
    typeInto(title(), QStringLiteral("Ship the login"));
    typeInto(brief(), QStringLiteral("Over real sockets"));
    const std::size_t before = sent(socket).size();
    pressSend(title());
    ASSERT_TRUE(waitUntil([&] { return sent(socket).size() > before; }));
    const boost::json::value last = sent(socket).back();
    const boost::json::object& create = last.as_object();
    EXPECT_EQ(create.at("type"), "task.create");
    EXPECT_EQ(create.at("goal"), "g1");
    EXPECT_EQ(create.at("title"), "Ship the login");
    EXPECT_EQ(create.at("brief"), "Over real sockets");
    EXPECT_EQ(create.at("plan"), true);
    EXPECT_FALSE(state().composer().isComposing());
    EXPECT_NE(pageName(), QStringLiteral("ComposeView"));
    EXPECT_EQ(toastText(), QStringLiteral("Sent to planning"));
}

TEST_F(LiveComposer, ARefusedCreateKeepsTheComposerAndSaysWhy)
{
    composer();
    ComposeDraft draft = state().composer().draft();
    draft.goal = "gone";
    state().composer().setDraft(draft);
    catchUp();
    EXPECT_EQ(labelText(QStringLiteral("compose.goalName")), QStringLiteral("gone"));
    typeInto(title(), QStringLiteral("No goal yet"));
    pressSend(title());
    EXPECT_EQ(toastText(), QStringLiteral("Pick a goal first"));
    EXPECT_TRUE(state().composer().isComposing());

    pickGoalLaunch();
    socket.drop();
    ASSERT_TRUE(waitUntil([&] { return client().status().phase != ZezuzozClient::Phase::live; }));
    catchUp();
    pressSend(title());
    EXPECT_EQ(toastText(), QStringLiteral("You're offline: not sent"));
    EXPECT_TRUE(state().composer().isComposing());
    EXPECT_EQ(title().toPlainText(), QStringLiteral("No goal yet"));
    EXPECT_EQ(state().composer().draft().goal, "g1");
}

TEST_F(LiveComposer, TheAIButtonIsBusyAtOnceAfterAskingWithItsHelpText)
{
    composer();
    auto* ai = find<ComposeButton>(QStringLiteral("compose.draftWithAI"));
    ASSERT_TRUE(ai);
    EXPECT_TRUE(ai->isEnabled());
    EXPECT_EQ(ai->toolTip(), QString::fromUtf8(ComposeView::aiHelp));
    typeInto(title(), QStringLiteral("An idea"));
    ai->click();
    catchUp();
    ASSERT_TRUE(state().composer().aiDraftID());
    ASSERT_TRUE(composer().aiDraftCard());
    EXPECT_TRUE(composer().aiDraftCard()->isVisibleTo(&composer()));
    EXPECT_LT(find(QStringLiteral("compose.templates"))->geometry().bottom(), composer().aiDraftCard()->geometry().top());
    EXPECT_LT(composer().aiDraftCard()->geometry().bottom(), composer().briefEditor()->geometry().top());
    ai = find<ComposeButton>(QStringLiteral("compose.draftWithAI"));
    ASSERT_TRUE(ai);
    EXPECT_FALSE(ai->isEnabled());
    state().composer().cancelAIDraft();
    catchUp();
    EXPECT_FALSE(composer().aiDraftCard());
}

// Brought down to the smallest window, the composer's row of ways to start, "Draft with AI" first,
// and its editor keep within the page rather than running past its right edge.
TEST_F(LiveComposer, TheWaysToStartAndTheEditorFitTheSmallestWindow)
{
    ComposeView& view = composer({1600, 1000});
    window().resize(720, 620);
    catchUp();
    QWidget* row = find(QStringLiteral("compose.templates"));
    ASSERT_TRUE(row);
    ASSERT_TRUE(find(QStringLiteral("compose.draftWithAI")));
    const QWidget* editor = composer().briefEditor();
    for (const QWidget* shown : {static_cast<const QWidget*>(row), editor})
        EXPECT_LE(shown->mapTo(&view, QPoint(shown->width(), 0)).x(), view.width()) << shown->objectName().toStdString();
    for (const QWidget* item : row->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!item->isVisibleTo(row))
            continue;
        EXPECT_LE(item->geometry().right(), row->width()) << item->objectName().toStdString();
    }
}

// The button follows the factory's record of the draft: once the draft failed or waits for a goal,
// a new one may be asked for at once.
TEST_F(LiveComposer, TheAIButtonFollowsTheDraftRecord)
{
    composer();
    typeInto(title(), QStringLiteral("An idea"));
    for (const char* ended : {"failed", "needsGoal"}) {
        find<ComposeButton>(QStringLiteral("compose.draftWithAI"))->click();
        catchUp();
        ASSERT_TRUE(state().composer().aiDraftID());
        EXPECT_FALSE(find<ComposeButton>(QStringLiteral("compose.draftWithAI"))->isEnabled());
        Wire::Draft record;
        record.id = *state().composer().aiDraftID();
        record.agent = "claude";
        record.state = Wire::DraftState::fromRaw(ended);
        deliver(socket, Wire::ServerToClientDraftUpdated{record}, [&] { return client().drafts().contains(record.id); });
        EXPECT_TRUE(waitUntil([&] {
            catchUp();
            const auto* ai = find<ComposeButton>(QStringLiteral("compose.draftWithAI"));
            return ai && ai->isEnabled();
        })) << ended;
        state().composer().cancelAIDraft();
        catchUp();
    }
}

} // namespace
} // namespace composetest
