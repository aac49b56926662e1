#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/tests/Views/Sessions/ScriptedFixture.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

namespace scriptedtest {
namespace {

using statetest::sampleTask;

const Agent tarvo4{"Tarvo-4", ColorPair::fromHex(0x7C5CE0, 0xA48BFA), false, std::nullopt, false};
const Agent tarvo5{"Tarvo-5", ColorPair::fromHex(0x14A866, 0x3DD68C), false, std::nullopt, false};

class ScriptedPane : public ScriptedFixture {
protected:
    // The SAML question task on a team slot of the teammate's machine, and a task of the teammate's
    // on their own personal slot.
    void SetUp() override
    {
        auto sso = sampleTask("ATL-160", TaskState::planning);
        sso.agent = tarvo4;
        sso.owner = ZezuzozData::oskar();
        sso.needsYou = true;
        sso.question = "How should users who sign in through SAML join the org?";
        auto theirs = sampleTask("DOC-6", TaskState::building);
        theirs.agent = tarvo5;
        theirs.owner = ZezuzozData::oskar();
        auto mine = sampleTask("ONB-21", TaskState::building);
        mine.owner = ZezuzozData::me();
        useTasks({sso, theirs, mine, sampleTask("LOST-1", TaskState::building)});
        state().demo().setMachines({machineRunning("oskar-studio", ZezuzozData::oskar(), "ATL-160", Session::Kind::team),
                             machineRunning("oskar-mbp", ZezuzozData::oskar(), "DOC-6", Session::Kind::personal, Machine::Kind::laptop),
                             machineRunning("zezuzoz-mini", ZezuzozData::oskar(), "ONB-21", Session::Kind::personal, Machine::Kind::mini)});
    }
};

TEST_F(ScriptedPane, TheAgentCommandFollowsThePersona)
{
    struct Case {
        const char* task;
        const char* cli;
    };
    for (const Case& c : {Case{"DOC-6", "codex"}, Case{"ATL-160", "claude"}, Case{"LOST-1", "claude"}}) {
        destroyPane();
        pane(c.task);
        const QString lower = QString::fromLatin1(c.task).toLower();
        EXPECT_EQ(textOf("tmuxTitle"), QStringLiteral("tmux · tarvo:%1 · %2").arg(lower, QLatin1String(c.cli))) << c.task;
        EXPECT_TRUE(textOf("bannerLine").startsWith(QLatin1String(c.cli) + QStringLiteral(" · ~/tarvo/worktrees/") + lower)) << c.task;
        EXPECT_EQ(textOf("statusWindow"), QStringLiteral(" 0:%1* ").arg(QLatin1String(c.cli))) << c.task;
    }
}

TEST_F(ScriptedPane, ATaskOnNoMachineIsWatchOnlyAndSaysSo)
{
    pane("LOST-1");
    EXPECT_EQ(part("machineLabel"), nullptr);
    EXPECT_EQ(part("copyAttach")->toolTip(), QStringLiteral("Copy attach command: ssh  -t tmux attach -t tarvo:lost-1"));
    EXPECT_EQ(textOf("statusRight"), QStringLiteral(" · lost-1 · 00:41 "));
    EXPECT_EQ(part("takeWheel"), nullptr);
    ASSERT_NE(part("watchOnly"), nullptr);
    EXPECT_EQ(part("watchOnly")->toolTip(), QStringLiteral("This runs in someone's personal slot. Only they can type here."));
    EXPECT_EQ(textOf("promptWatching"), QStringLiteral("Watching."));
}

TEST_F(ScriptedPane, WhoMayTakeTheWheelDependsOnTheSlotAndOwners)
{
    struct Case {
        const char* task;
        bool offered;
        const char* prompt;
    };
    for (const Case& c : {Case{"ATL-160", true, "Watching. Take the wheel to type."}, Case{"ONB-21", true, "Watching. Take the wheel to type."},
                          Case{"DOC-6", false, "Watching."}}) {
        destroyPane();
        pane(c.task);
        EXPECT_EQ(part("takeWheel") != nullptr, c.offered) << c.task;
        EXPECT_EQ(part("watchOnly") == nullptr, c.offered) << c.task;
        EXPECT_EQ(textOf("promptWatching"), QLatin1String(c.prompt)) << c.task;
    }
    EXPECT_EQ(part("watchOnly")->toolTip(), QStringLiteral("This runs in Oskar's personal slot. Only they can type here."));
    EXPECT_EQ(textOf("machineName"), QStringLiteral("oskar-mbp"));
}

TEST_F(ScriptedPane, TakingTheWheelFocusesThePromptAndTypingGetsAScriptedReply)
{
    pane("ATL-160");
    EXPECT_EQ(textOf("driving"), QStringLiteral("Tarvo-4 driving"));
    click("takeWheel");
    EXPECT_TRUE(state().demo().iDrive("ATL-160"));
    EXPECT_EQ(textOf("driving"), QStringLiteral("You're driving"));
    EXPECT_EQ(part<QAbstractButton>("handBack")->text(), QStringLiteral("Hand back to Tarvo-4"));
    auto* field = part<QLineEdit>("promptField");
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Type to Tarvo-4\u2026"));
    EXPECT_EQ(textsOf("systemLine").last(), QStringLiteral("Linnea took the wheel · Tarvo-4 paused after its current tool call"));

    QTest::keyClicks(field, QStringLiteral("  why this?  "));
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ_SOON(textsOf("userLine").last(), QStringLiteral("why this?"));
    EXPECT_SOON(part<QLineEdit>("promptField")->text().isEmpty());
    const auto assistants = textsOf("assistantLine").size();
    clock.advance(SessionScript::replyDelay);
    settle();
    ASSERT_EQ_SOON(textsOf("assistantLine").size(), assistants + 1);
    EXPECT_EQ_SOON(textsOf("assistantLine").last().toStdString(), SessionScript::reply("why this?"));

    click("handBack");
    EXPECT_EQ(part("promptField"), nullptr);
    EXPECT_EQ(textsOf("systemLine").last(), QStringLiteral("Handed back to Tarvo-4 · it picks up from your last message"));
}

TEST_F(ScriptedPane, TheShortcutTakesTheWheelWhileTheAgentDrives)
{
    auto& shown = pane("ATL-160");
    shown.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown, 20000));
    QTest::keyClick(shown.windowHandle(), Qt::Key_T, Qt::ShiftModifier | Qt::ControlModifier);
    settle();
    EXPECT_SOON(state().demo().iDrive("ATL-160"));
    ASSERT_SOON(part<QLineEdit>("promptField") != nullptr);
    EXPECT_SOON(part<QLineEdit>("promptField")->hasFocus());
}

TEST_F(ScriptedPane, ClickingAnOptionTakesTheWheelAnswersAndClosesTheQuestion)
{
    pane("ATL-160");
    ASSERT_NE(part("questionOpen"), nullptr);
    EXPECT_EQ(textsOf("optionMark"), (QStringList{QStringLiteral("\u276F"), QStringLiteral(" "), QStringLiteral(" ")}));
    EXPECT_EQ(textOf("questionHint"), QStringLiteral("Take the wheel (or click an option) to answer here"));
    auto options = parts<QAbstractButton>("questionOption");
    ASSERT_EQ(options.size(), 3);
    QTest::mouseClick(options[2], Qt::LeftButton);
    settle();
    EXPECT_SOON(state().demo().iDrive("ATL-160"));
    EXPECT_SOON(!taskNamed("ATL-160").question.has_value());
    EXPECT_EQ_SOON(toastText(), "Answered ATL-160 from the session");
    EXPECT_EQ_SOON(part("questionOpen"), nullptr);
    ASSERT_SOON(part("questionAnswered") != nullptr);
    EXPECT_EQ_SOON(part("questionHint"), nullptr);
    EXPECT_EQ_SOON(textsOf("optionMark"), (QStringList{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" ")}));
    EXPECT_EQ_SOON(textsOf("userLine").last(), QStringLiteral("Let each org choose in its SSO settings"));

    const auto lines = state().demo().sessionLines().at("ATL-160").size();
    QTest::mouseClick(parts<QAbstractButton>("questionOption")[0], Qt::LeftButton);
    settle();
    EXPECT_EQ_SOON(state().demo().sessionLines().at("ATL-160").size(), lines);
    clock.advance(SessionScript::replyDelay);
    settle();
    EXPECT_EQ_SOON(textsOf("toolName").last(), QStringLiteral("Update"));
}

TEST_F(ScriptedPane, AWatchOnlyQuestionIgnoresClicks)
{
    auto theirs = *state().taskSource().task("DOC-6");
    state().demo().update("DOC-6", [](ZezuzozTask& task) { task.question = "Which?"; });
    state().demo().setSessionLines({{"DOC-6", {TermLine{TermLine::Question{"Which?", {"A", "B"}}}}}});
    pane("DOC-6");
    QTest::mouseClick(parts<QAbstractButton>("questionOption")[0], Qt::LeftButton);
    settle();
    EXPECT_SOON(!state().demo().iDrive("DOC-6"));
    EXPECT_SOON(taskNamed("DOC-6").question.has_value());
    EXPECT_EQ_SOON(state().demo().sessionLines().at("DOC-6").size(), 1u);
}

TEST_F(ScriptedPane, WatchersCountTheTeammateWhenTheyViewOrOwn)
{
    pane("ONB-21");
    EXPECT_EQ(textOf("watching"), QStringLiteral("watching"));
    destroyPane();
    pane("ATL-160");
    EXPECT_EQ(textOf("watching"), QStringLiteral("2 watching"));
}

TEST_F(ScriptedPane, TheCopyButtonCopiesTheCommandItShows)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    pane("ATL-160");
    const QString shown = part("copyAttach")->toolTip();
    EXPECT_EQ(shown, QStringLiteral("Copy attach command: ssh oskar-studio -t tmux attach -t tarvo:atl-160"));
    click("copyAttach");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), shown.mid(QStringLiteral("Copy attach command: ").size()));
    EXPECT_EQ(toastText(), "Copied the tmux attach command");
}

TEST_F(ScriptedPane, AMachineNameAShellWouldSplitIsCopiedQuoted)
{
    state().demo().setMachines({machineRunning("oskar studio;x", ZezuzozData::oskar(), "ATL-160", Session::Kind::team)});
    pane("ATL-160");
    click("copyAttach");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ssh 'oskar studio;x' -t tmux attach -t tarvo:atl-160"));
}

TEST_F(ScriptedPane, RendersLightAndDark)
{
    for (const char* id : {"ATL-160", "DOC-6"}) {
        const bool written = renderBothSchemes(QStringLiteral("scripted-session-%1").arg(QLatin1String(id)), [&] {
            auto made = std::make_unique<ScriptedSessionPane>(state(), id);
            made->resize(960, 620);
            return made;
        });
        EXPECT_TRUE(written) << id;
    }
    state().demo().takeWheel("ATL-160");
    state().demo().answerInSession("ATL-160", "Auto-provision them into the org's default team");
    clock.advance(SessionScript::replyDelay);
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("scripted-session-driving"), [&] {
        auto made = std::make_unique<ScriptedSessionPane>(state(), "ATL-160");
        made->resize(760, 760);
        return made;
    }));
}

} // namespace
} // namespace scriptedtest

namespace scriptedtest {
namespace {

class ScriptedSamplePane : public ScriptedFixture {};

TEST_F(ScriptedSamplePane, AClickOnTheScreenFocusesThePromptOnlyWhileIDrive)
{
    auto& shown = pane("ATL-144");
    shown.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown, 20000));
    auto* screen = part<QScrollArea>("sessionScreen");
    ASSERT_NE(screen, nullptr);
    QTest::mouseClick(screen->viewport(), Qt::LeftButton, {}, QPoint(40, 300));
    EXPECT_EQ(part("promptField"), nullptr);
    EXPECT_FALSE(state().demo().iDrive("ATL-144"));

    state().demo().takeWheel("ATL-144");
    settle();
    auto* field = part<QLineEdit>("promptField");
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->hasFocus());
    QTest::mouseClick(screen->viewport(), Qt::LeftButton, {}, QPoint(40, 300));
    EXPECT_TRUE(field->hasFocus());

    // A reply that lands while the person types keeps the field, its text and its focus.
    QTest::keyClicks(field, QStringLiteral("half a thought"));
    state().demo().sendToSession("ATL-144", "stop");
    clock.advance(SessionScript::replyDelay);
    settle();
    ASSERT_SOON(part<QLineEdit>("promptField") != nullptr);
    EXPECT_EQ_SOON(part<QLineEdit>("promptField")->text(), QStringLiteral("half a thought"));
    EXPECT_SOON(part<QLineEdit>("promptField")->hasFocus());
}

TEST_F(ScriptedSamplePane, TheSampleOrganisationRendersLightAndDark)
{
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("scripted-session-sample-ATL-144"), [&] {
        auto made = std::make_unique<ScriptedSessionPane>(state(), "ATL-144");
        made->resize(1000, 720);
        return made;
    }));
}

} // namespace
} // namespace scriptedtest
