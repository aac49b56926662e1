// The chat view of a live session against the fake factory: its three states, the rows that
// arrive, what its answers and messages send, and pictures of it in both schemes.

#include "NativeFixture.h"
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <TarvoZezuzoz/State/ScriptPlayer.h>

namespace nativeviewtest {
namespace {

class NativeSessionViewTest : public NativeFixture {};

// Even with the session's store at hand, an agent the view cannot show gets the note.
TEST_F(NativeSessionViewTest, UnsupportedAgentsGetTheNote)
{
    livetest::FakeSocket socket = liveSession();
    ASSERT_TRUE(store());
    for (const std::optional<std::string>& agent : {std::optional<std::string>(), std::optional<std::string>("Claude"),
                                                    std::optional<std::string>("gemini")}) {
        SCOPED_TRACE(agent.value_or("(none)"));
        TearDown();
        NativeSessionView& shown = view(agent);
        EXPECT_EQ(shown.shown(), NativeSessionView::Shown::note);
        EXPECT_EQ(shown.noteTitle(), QStringLiteral("The native view is for Claude and Codex sessions"));
        EXPECT_FALSE(shown.composer());
        int switched = 0;
        QObject::connect(&shown, &NativeSessionView::switchToTerminal, &shown, [&switched] { ++switched; });
        click(find(QStringLiteral("nativeSwitchToTerminal")));
        EXPECT_EQ(switched, 1);
    }
    EXPECT_TRUE(framesOf(socket, "session.sendInput").empty());
}

// The store is found by the session id alone; until it exists the view reads the session.
TEST_F(NativeSessionViewTest, LoadingThenSessionThenNoTranscript)
{
    NativeSessionView& shown = view("codex");
    EXPECT_EQ(shown.shown(), NativeSessionView::Shown::loading);
    EXPECT_TRUE(find(QStringLiteral("nativeLoading"))->isVisible());

    livetest::FakeSocket socket = liveSession();
    settle();
    EXPECT_EQ_SOON(shown.shown(), NativeSessionView::Shown::session);
    EXPECT_SOON(shown.transcript()->hint()->isVisible());
    EXPECT_EQ_SOON(shown.transcript()->hint()->text(), QStringLiteral("Nothing in this session yet. Send a message below."));
    EXPECT_SOON(shown.statusBar()->isVisible());
    EXPECT_SOON(shown.composer()->isVisible());

    ASSERT_TRUE(timers->fire("events." + std::string(sessionId)));
    settle();
    EXPECT_EQ_SOON(shown.shown(), NativeSessionView::Shown::note);
    EXPECT_EQ_SOON(shown.noteTitle(), QStringLiteral("No transcript for this session"));

    sendEvents(socket, {user("u1", 1)}, 1);
    EXPECT_EQ_SOON(shown.shown(), NativeSessionView::Shown::session);
    EXPECT_FALSE(shown.transcript()->hint()->isVisible());
}

TEST_F(NativeSessionViewTest, EventsArriveAndShowAsRows)
{
    livetest::FakeSocket socket = liveSession();
    NativeSessionView& shown = view();
    sendEvents(socket, everyRowKind(), everyRowKind().size());
    NativeTranscript& transcript = *shown.transcript();
    EXPECT_EQ(transcript.rowCount(), 9u);
    for (const char* id : {"u1", "th1", "c1", "c2", "a1", "c3", "t1", "o1", "t2"})
        EXPECT_TRUE(transcript.rowWidget(id)) << id;
    EXPECT_EQ(transcript.rowWidget("u1")->findChild<ThemedLabel*>(QStringLiteral("userText"))->text(),
              QStringLiteral("Please fix the failing test in parser.cpp"));
    EXPECT_EQ(transcript.rowWidget("t1")->findChild<ThemedLabel*>(QStringLiteral("turnNoteTitle"))->text(), QStringLiteral("Interrupted"));
    EXPECT_EQ(transcript.rowWidget("t2")->findChild<ThemedLabel*>(QStringLiteral("turnNoteTitle"))->text(),
              QStringLiteral("Turn failed: rate limited"));
    EXPECT_EQ(transcript.rowWidget("o1")->findChild<ThemedLabel*>(QStringLiteral("otherText"))->text(),
              QStringLiteral("pre-commit hook ran in 2.1s"));
    EXPECT_EQ(shown.statusBar()->stateText(), QStringLiteral("Idle"));

    // A result in a later batch joins its running call; an opened card stays open.
    auto* running = qobject_cast<NativeToolCard*>(transcript.rowWidget("c3"));
    ASSERT_TRUE(running);
    EXPECT_TRUE(running->findChild<QWidget*>(QStringLiteral("toolStatus"))->inherits("Spinner"));
    click(running->findChild<QWidget*>(QStringLiteral("toolHeader")));
    EXPECT_TRUE(running->isOpen());
    sendEvents(socket, {toolResult("r3", 12, "k3", false, "1 test failed")}, everyRowKind().size() + 1);
    auto* finished = qobject_cast<NativeToolCard*>(transcript.rowWidget("c3"));
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->isOpen());
    EXPECT_EQ(qobject_cast<SymbolView*>(finished->findChild<QWidget*>(QStringLiteral("toolStatus")))->symbol().name, "xmark");
    EXPECT_EQ(finished->findChild<NativeCodeBlock*>(QStringLiteral("toolOutput"))->code(), QStringLiteral("1 test failed"));
}

TEST_F(NativeSessionViewTest, StatusBarFollowsTheTurn)
{
    livetest::FakeSocket socket = liveSession();
    NativeSessionView& shown = view();
    EXPECT_EQ(shown.statusBar()->stateText(), QStringLiteral("Idle"));
    EXPECT_EQ(shown.statusBar()->usageText(), QString());
    sendEvents(socket, {user("u1", 1)}, 1);
    EXPECT_EQ_SOON(shown.statusBar()->stateText(), QStringLiteral("Working…"));
    EXPECT_TRUE(shown.statusBar()->spins());
    sendEvents(socket, {prompt("p1", 2)}, 2);
    EXPECT_EQ_SOON(shown.statusBar()->stateText(), QStringLiteral("Waiting on you"));
    EXPECT_FALSE(shown.statusBar()->spins());
    Wire::TurnUsage used = usage(1200, 845);
    used.cacheReadTokens = 30000;
    used.cacheWriteTokens = 500;
    used.costUsd = 0.1234;
    used.durationMs = 75300;
    sendEvents(socket, {turn("t1", 3, Wire::TurnState::done, used)}, 3);
    EXPECT_EQ_SOON(shown.statusBar()->stateText(), QStringLiteral("Idle"));
    EXPECT_EQ(shown.statusBar()->usageText(), QStringLiteral("Last turn · 31.7k in · 845 out · $0.12 · 1m 15s"));
}

// An answer goes out as the prompt's key; while it is on its way every answer waits.
TEST_F(NativeSessionViewTest, AnAnswerIsSentAsThePromptsKey)
{
    livetest::FakeSocket socket = liveSession();
    NativeSessionView& shown = view();
    EXPECT_FALSE(shown.promptCard());
    sendEvents(socket, {prompt("p1", 1)}, 1);
    ASSERT_SOON(shown.promptCard());
    ASSERT_EQ(shown.promptCard()->buttons().size(), 2u);
    click(shown.promptCard()->buttons()[1]);
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "session.sendInput").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "session.sendInput")[0],
              livetest::json(R"({"type":"session.sendInput","machine":"m1","id":")" + std::string(sessionId) +
                             R"(","input":{"type":"key","promptId":"p1","key":"2"}})"));
    settle();
    ASSERT_SOON(shown.promptCard());
    EXPECT_SOON(!shown.promptCard()->answersEnabled());
    EXPECT_EQ_SOON(shown.promptCard()->findChildren<QWidget*>(QStringLiteral("promptSpinner")).size(), 1u);

    sendEvents(socket, {resolved("r1", 2, "p1")}, 2);
    EXPECT_SOON(!shown.promptCard());
    EXPECT_FALSE(store()->answering());
}

// Return in the message box sends the message, not the prompt's "yes"; away from the box it answers.
TEST_F(NativeSessionViewTest, ReturnBelongsToTheBoxWhileItHasFocus)
{
    livetest::FakeSocket socket = liveSession();
    NativeSessionView& shown = view();
    sendEvents(socket, {prompt("p1", 1)}, 1);
    shown.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown, 20000));
    QTextEdit* field = shown.composer()->field();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("go on"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "session.sendInput").size() == 1; }));
    EXPECT_EQ(framesOf(socket, "session.sendInput")[0].as_object().at("input"), livetest::json(R"({"type":"text","text":"go on"})"));

    shown.statusBar()->setFocusPolicy(Qt::StrongFocus);
    shown.statusBar()->setFocus();
    QTest::keyClick(shown.windowHandle(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "session.sendInput").size() == 2; }));
    EXPECT_EQ(framesOf(socket, "session.sendInput")[1].as_object().at("input"),
              livetest::json(R"({"type":"key","promptId":"p1","key":"1"})"));
}

TEST_F(NativeSessionViewTest, MessagesAndCommandsReachTheFactory)
{
    livetest::FakeSocket socket = liveSession();
    NativeSessionView& shown = view();
    QTextEdit* field = shown.composer()->field();
    QTest::keyClicks(field, QStringLiteral("  run the tests  "));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_SOON(field->toPlainText().isEmpty());

    QTest::keyClicks(field, QStringLiteral("/co"));
    settle();
    ASSERT_SOON(shown.composer()->pickerShown());
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Return);
    settle();

    QTest::keyClicks(field, QStringLiteral("/"));
    settle();
    ASSERT_SOON(shown.composer()->pickerRows().size() >= 3u);
    click(shown.composer()->pickerRows()[2]);

    ASSERT_TRUE(waitUntil([&] { return framesOf(socket, "session.sendInput").size() == 3; }));
    const auto frames = framesOf(socket, "session.sendInput");
    const auto input = [&](std::size_t index) { return frames[index].as_object().at("input"); };
    EXPECT_EQ(input(0), livetest::json(R"({"type":"text","text":"run the tests"})"));
    EXPECT_EQ(input(1), livetest::json(R"({"type":"slash","command":"/context"})"));
    EXPECT_EQ(input(2), livetest::json(R"({"type":"slash","command":"/clear"})"));
    EXPECT_EQ(frames[0].as_object().at("machine"), "m1");
    EXPECT_TRUE(field->toPlainText().isEmpty());
}

// Offline nothing goes out and nothing typed is lost: the text waits for the next try.
TEST_F(NativeSessionViewTest, OfflineTheComposerKeepsItsText)
{
    livetest::FakeSocket socket = liveSession();
    NativeSessionView& shown = view();
    socket.drop();
    ASSERT_TRUE(waitUntil([&] { return client().status().phase == ZezuzozClient::Phase::reconnecting; }));
    QTextEdit* field = shown.composer()->field();
    QTest::keyClicks(field, QStringLiteral("a long message I do not want to type again"));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ_SOON(field->toPlainText(), QStringLiteral("a long message I do not want to type again"));
    click(shown.composer()->sendButton());
    EXPECT_EQ(field->toPlainText(), QStringLiteral("a long message I do not want to type again"));
    field->clear();
    QTest::keyClicks(field, QStringLiteral("/c"));
    settle();
    click(shown.composer()->pickerRows()[0]);
    EXPECT_EQ(field->toPlainText(), QStringLiteral("/c"));
    EXPECT_TRUE(framesOf(socket, "session.sendInput").empty());
}

// A read-only viewer sees the prompt and the box, and can send nothing from either.
TEST_F(NativeSessionViewTest, ReadOnlySendsNothing)
{
    livetest::FakeSocket socket = liveSession();
    NativeSessionView& shown = view("claude", true);
    sendEvents(socket, {prompt("p1", 1)}, 1);
    ASSERT_SOON(shown.promptCard());
    EXPECT_FALSE(shown.promptCard()->answersEnabled());
    for (QAbstractButton* button : shown.promptCard()->buttons())
        EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(shown.composer()->field()->isEnabled());
    EXPECT_FALSE(shown.composer()->sendButton()->isEnabled());
    EXPECT_EQ(shown.composer()->field()->placeholderText(), QStringLiteral("You can watch this session; typing isn't shared with you"));
    post(words({"type", "hello"}));
    post(words({"send"}));
    EXPECT_EQ(shown.composer()->field()->toPlainText(), QStringLiteral("hello"));
    EXPECT_TRUE(framesOf(socket, "session.sendInput").empty());
}

// A long session builds widgets only near the view, opens at the bottom and follows new rows
// there; once the reader scrolls up it stays put until they come back down.
TEST_F(NativeSessionViewTest, ALongSessionBuildsRowsOnDemandAndSticksToTheBottom)
{
    livetest::FakeSocket socket = liveSession();
    NativeSessionView& shown = view();
    std::vector<Wire::SessionEvent> events;
    for (std::uint64_t seq = 1; seq <= 2000; ++seq)
        events.push_back(seq % 2 ? user("u" + std::to_string(seq), seq, "message " + std::to_string(seq))
                                 : other("o" + std::to_string(seq), seq, "note", "note " + std::to_string(seq)));
    sendEvents(socket, std::move(events), 2000);
    NativeTranscript& transcript = *shown.transcript();
    QScrollBar* bar = transcript.verticalScrollBar();
    EXPECT_EQ(transcript.rowCount(), 2000u);
    EXPECT_LT(transcript.builtRows(), 120u);
    EXPECT_TRUE(transcript.rowWidget("o2000"));
    EXPECT_FALSE(transcript.rowWidget("u1"));
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_TRUE(transcript.followsBottom());

    sendEvents(socket, {user("u2001", 2001, "the newest")}, 2001);
    EXPECT_SOON(transcript.rowWidget("u2001"));
    EXPECT_EQ(bar->value(), bar->maximum());

    bar->setValue(0);
    settle();
    EXPECT_SOON(!transcript.followsBottom());
    EXPECT_SOON(transcript.rowWidget("u1"));
    EXPECT_SOON(!transcript.rowWidget("u2001"));
    sendEvents(socket, {user("u2002", 2002)}, 2002);
    EXPECT_EQ(bar->value(), 0);

    bar->setValue(bar->maximum());
    settle();
    EXPECT_SOON(transcript.followsBottom());
    sendEvents(socket, {user("u2003", 2003)}, 2003);
    EXPECT_EQ_SOON(bar->value(), bar->maximum());
    EXPECT_TRUE(transcript.rowWidget("u2003"));
}

TEST_F(NativeSessionViewTest, TheToggleSwitchesOnlyThroughItsHost)
{
    NativeTerminalToggle toggle(SessionViewMode::terminal, &state());
    toggle.show();
    std::vector<SessionViewMode> chosen;
    QObject::connect(&toggle, &NativeTerminalToggle::modeChosen, &toggle, [&chosen](SessionViewMode mode) { chosen.push_back(mode); });
    EXPECT_EQ(toggle.segment(SessionViewMode::native)->text(), QStringLiteral("Native"));
    EXPECT_EQ(toggle.segment(SessionViewMode::terminal)->text(), QStringLiteral("Terminal"));
    EXPECT_TRUE(toggle.segment(SessionViewMode::terminal)->isChecked());
    EXPECT_EQ(toggle.toolTip(), QStringLiteral("Show this session as a chat (Native) or as its terminal"));
    for (const QVariant& ignored : {words({"mode"}), words({"mode", "chat"}), words({"mode", "Native"}), QVariant(QStringLiteral("mode")),
                                    words({})}) {
        state().script().post("NativeSessionView.demo", ignored);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(chosen.empty());
    state().script().post("NativeSessionView.demo", words({"mode", "native"}));
    EXPECT_EQ(chosen, std::vector<SessionViewMode>{SessionViewMode::native});
    EXPECT_TRUE(toggle.segment(SessionViewMode::native)->isChecked());
    toggle.segment(SessionViewMode::terminal)->click();
    EXPECT_EQ(chosen.back(), SessionViewMode::terminal);
}

TEST_F(NativeSessionViewTest, Renders)
{
    livetest::FakeSocket socket = liveSession();
    std::vector<Wire::SessionEvent> events = everyRowKind();
    Wire::SessionEventPrompt asking = promptPayload("p1", 20, "Allow Bash to run `ctest -R parser`?");
    asking.options.push_back(option("3", "Always allow", Wire::PromptChoice::other("always")));
    events.push_back(asking);
    sendEvents(socket, events, events.size());
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        NativeSessionView& shown = view();
        shown.setPalette(Theme::palette(scheme));
        shown.resize(720, 1180);
        ASSERT_SOON(shown.transcript()->rowWidget("c2") && shown.transcript()->rowWidget("th1")) << "the picture opens both";
        if (auto* card = qobject_cast<NativeToolCard*>(shown.transcript()->rowWidget("c2")))
            card->setOpen(true);
        if (auto* thinking = qobject_cast<NativeThinkingRow*>(shown.transcript()->rowWidget("th1")))
            thinking->setOpen(true);
        QTest::keyClicks(shown.composer()->field(), QStringLiteral("/c"));
        settle();
        settle();
        EXPECT_TRUE(shown.grab().save(renderPath(QStringLiteral("native-session-") + QLatin1String(schemeName(scheme)))));
        TearDown();
    }
    NativeSessionView& narrow = view();
    narrow.resize(380, 900);
    settle();
    settle();
    EXPECT_TRUE(narrow.grab().save(renderPath(QStringLiteral("native-session-narrow-light"))));
    TearDown();
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("native-note"), [this] {
        auto note = std::make_unique<NativeSessionView>(state(), machine, sessionId, std::optional<std::string>("gemini"), false);
        note->resize(520, 320);
        return note;
    }));
}

} // namespace
} // namespace nativeviewtest
