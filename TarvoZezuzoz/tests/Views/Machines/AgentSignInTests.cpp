// Signing an agent in on a machine from its card, against the fake factory: the message sent, the
// machine's answers shown as they come, the copy button and its reset, the link that opens only over
// https, cancelling, closing, the automatic close after success and the machine that never answers.

#include "MachineSessionsFixture.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPointer>

#include <cstdint>

namespace machinesessionstest {
namespace {

// Collects what would have gone to the desktop's browser, whatever the scheme.
class SignInLinks final : public QObject {
    Q_OBJECT

public:
    static inline const QStringList schemes{QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("file"),
                                            QStringLiteral("javascript")};

    SignInLinks()
    {
        for (const QString& scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~SignInLinks() override
    {
        for (const QString& scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class AgentSignInTest : public MachineSessionsFixture {
protected:
    static inline const QString signInButton = QStringLiteral("machineAgent.codex.signIn");

    MachineAgents& agentsOfOwnMachine()
    {
        goLiveWith({machineOf("m1", "tester")});
        return show<MachineAgents>(std::string("m1"));
    }

    // The machine asks for the code in the browser.
    Wire::AgentLoginStatus waiting(std::string code = "WXYZ-1234", std::string url = "https://auth.openai.com/device")
    {
        auto status = loginOf("codex", Wire::AgentLoginState::waiting);
        status.url = std::move(url);
        status.code = std::move(code);
        return status;
    }

    AgentLoginPanel* panel() const { return part<AgentLoginPanel>(QStringLiteral("agentLogin.codex")); }
    bool panelShown() const { return panel() && panel()->isVisibleTo(m_host.get()); }
};

TEST_F(AgentSignInTest, SignsInThroughTheFactoryAndShowsEachAnswer)
{
    auto& agents = agentsOfOwnMachine();
    EXPECT_TRUE(visible(signInButton));
    EXPECT_FALSE(visible(QStringLiteral("machineAgent.claude.signIn")));
    EXPECT_EQ(part(QStringLiteral("machineAgent.codex"))->toolTip(), QStringLiteral("Sign Codex in on this machine with a one-time code"));
    EXPECT_FALSE(panelShown());

    click(signInButton);
    ASSERT_TRUE(waitForFrames("machine.agent_login", 1));
    EXPECT_EQ(framesOf("machine.agent_login")[0], livetest::json(R"({"type":"machine.agent_login","machine":"m1","agent":"codex"})"));
    ASSERT_TRUE(waitUntil([&] { return panelShown(); }));
    EXPECT_FALSE(visible(signInButton)) << "a sign-in under way takes the button's place";
    EXPECT_TRUE(visible(QStringLiteral("agentLogin.asking")));
    EXPECT_TRUE(visible(QStringLiteral("agentLogin.cancel")));
    EXPECT_FALSE(visible(QStringLiteral("agentLogin.close")));
    EXPECT_EQ(agents.panels().size(), 1u);

    auto status = waiting();
    const auto expires = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::hours(500'010)).count();
    status.expiresAt = std::uint64_t(expires);
    reportSignIn("m1", status);
    EXPECT_SOON(!visible(QStringLiteral("agentLogin.asking")));
    EXPECT_TRUE(visible(QStringLiteral("agentLogin.linkBlock")));
    EXPECT_EQ(part<QAbstractButton>(QStringLiteral("agentLogin.link"))->text(), QStringLiteral("https://auth.openai.com/device"));
    EXPECT_EQ(textOf(QStringLiteral("agentLogin.code")), QStringLiteral("WXYZ-1234"));
    EXPECT_EQ(textOf(QStringLiteral("agentLogin.expires")),
              QStringLiteral("\u00B7 expires ") +
                  QLocale().toString(QDateTime::fromMSecsSinceEpoch(expires).time(), QLocale::ShortFormat));
    EXPECT_TRUE(visible(QStringLiteral("agentLogin.waiting")));
    EXPECT_TRUE(visible(QStringLiteral("agentLogin.warning")));
    EXPECT_TRUE(visible(QStringLiteral("agentLogin.cancel")));
    render(QStringLiteral("MachineSessionsSignInWaiting"));

    reportSignIn("m1", loginOf("codex", Wire::AgentLoginState::done));
    EXPECT_EQ_SOON(textOf(QStringLiteral("agentLogin.outcomeText")), QStringLiteral("Signed in"));
    EXPECT_TRUE(visible(QStringLiteral("agentLogin.close")));
    EXPECT_FALSE(visible(QStringLiteral("agentLogin.cancel")));
    clock.advance(3'900ms);
    settle();
    EXPECT_SOON(panelShown()) << "a successful sign-in stays a while";
    clock.advance(100ms);
    ASSERT_TRUE(waitUntil([&] { return !panelShown(); }));
    EXPECT_FALSE(client().machines().agentLogin("m1", "codex"));
    EXPECT_EQ(framesOf("machine.agent_login").size(), 1u) << "closing tells the machine nothing";
}

TEST_F(AgentSignInTest, AMachineThatNeverAnswersShowsWhy)
{
    agentsOfOwnMachine();
    client().machines().setTimings({.signInAnswer = 50ms});
    click(signInButton);
    ASSERT_TRUE(waitUntil([&] {
        return textOf(QStringLiteral("agentLogin.outcomeText")) == QStringLiteral("The machine didn't answer. Is its runner up to date?");
    }));
    EXPECT_TRUE(visible(QStringLiteral("agentLogin.close")));
    render(QStringLiteral("MachineSessionsSignInNoAnswer"));
    click(QStringLiteral("agentLogin.close"));
    ASSERT_TRUE(waitUntil([&] { return !panelShown(); }));
    EXPECT_TRUE(visible(signInButton)) << "the agent may be signed in again";
}

TEST_F(AgentSignInTest, CancelTellsTheMachineToStopAndClosesThePanel)
{
    agentsOfOwnMachine();
    click(signInButton);
    reportSignIn("m1", waiting());
    click(QStringLiteral("agentLogin.cancel"));
    ASSERT_TRUE(waitForFrames("machine.agent_login", 2));
    EXPECT_EQ(framesOf("machine.agent_login")[1],
              livetest::json(R"({"type":"machine.agent_login","machine":"m1","agent":"codex","cancel":true})"));
    ASSERT_TRUE(waitUntil([&] { return !panelShown(); }));
}

TEST_F(AgentSignInTest, CopiedResetsAfterAWhileAndWhenANewCodeArrives)
{
    agentsOfOwnMachine();
    click(signInButton);
    reportSignIn("m1", waiting("AAAA-1111"));
    click(QStringLiteral("agentLogin.copy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("AAAA-1111"));
    EXPECT_EQ(part<QAbstractButton>(QStringLiteral("agentLogin.copy"))->text(), QStringLiteral("Copied"));
    clock.advance(AgentLoginRules::copiedShown);
    settle();
    EXPECT_EQ_SOON(part<QAbstractButton>(QStringLiteral("agentLogin.copy"))->text(), QStringLiteral("Copy"));

    click(QStringLiteral("agentLogin.copy"));
    EXPECT_TRUE(panel()->copied());
    reportSignIn("m1", waiting("BBBB-2222"));
    EXPECT_EQ_SOON(textOf(QStringLiteral("agentLogin.code")), QStringLiteral("BBBB-2222"));
    EXPECT_EQ(part<QAbstractButton>(QStringLiteral("agentLogin.copy"))->text(), QStringLiteral("Copy"))
        << "the pasteboard no longer holds the code shown";
    EXPECT_FALSE(panel()->copied());
}

// The machine sends its status again with only a later expiry: the code stays the same widget, with the
// part of it the person selected and the focus on Copy.
TEST_F(AgentSignInTest, ALaterExpiryLeavesTheCodeItsSelectionAndTheFocusOnCopy)
{
    agentsOfOwnMachine();
    click(signInButton);
    auto status = waiting("CCCC-3333");
    status.expiresAt = 1'900'000'000'000;
    reportSignIn("m1", status);
    const QPointer<QLabel> code = part<QLabel>(QStringLiteral("agentLogin.code"));
    const QPointer<QAbstractButton> copy = part<QAbstractButton>(QStringLiteral("agentLogin.copy"));
    ASSERT_TRUE(code && copy);
    code->setSelection(0, 4);
    copy->setFocus();
    const QString firstExpiry = textOf(QStringLiteral("agentLogin.expires"));

    for (std::uint64_t later = 1; later <= 3; ++later) {
        status.expiresAt = 1'900'000'000'000 + later * 600'000;
        reportSignIn("m1", status);
    }
    // The fixture waits for what the client holds of a status but its expiry: wait for the last expiry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel()->status() && panel()->status()->expiresAt == status.expiresAt; }, 10'000));
    settle();
    ASSERT_SOON(code) << "the code was made again";
    EXPECT_EQ_SOON(code, part<QLabel>(QStringLiteral("agentLogin.code")));
    EXPECT_EQ_SOON(code->selectedText(), QStringLiteral("CCCC"));
    ASSERT_SOON(copy) << "the Copy button was made again";
    EXPECT_SOON(copy->hasFocus());
    EXPECT_SOON(textOf(QStringLiteral("agentLogin.expires")) != firstExpiry) << "the expiry shown follows the machine";
}

TEST_F(AgentSignInTest, OnlyAnHttpsLinkIsOfferedAndOpened)
{
    SignInLinks links;
    agentsOfOwnMachine();
    click(signInButton);
    for (const std::string url : {"http://auth.openai.com/device", "file:///etc/passwd", "javascript:alert(1)", "not a link"}) {
        reportSignIn("m1", waiting("CODE-" + std::to_string(url.size()), url));
        EXPECT_EQ_SOON(textOf(QStringLiteral("agentLogin.code")), QString::fromStdString("CODE-" + std::to_string(url.size()))) << url;
        EXPECT_FALSE(visible(QStringLiteral("agentLogin.linkBlock"))) << url;
        EXPECT_TRUE(visible(QStringLiteral("agentLogin.codeBlock"))) << url;
        EXPECT_TRUE(visible(QStringLiteral("agentLogin.waiting"))) << url;
        panel()->openLink();
    }
    EXPECT_TRUE(links.opened.isEmpty());
    reportSignIn("m1", waiting("CODE-OK", "https://auth.openai.com/device?x=1"));
    click(QStringLiteral("agentLogin.link"));
    ASSERT_EQ(links.opened.size(), 1);
    EXPECT_EQ(links.opened[0], QUrl(QStringLiteral("https://auth.openai.com/device?x=1")));
}

TEST_F(AgentSignInTest, AWaitWithNeitherLinkNorCodeShowsTheWaitAndTheWarningOnly)
{
    agentsOfOwnMachine();
    click(signInButton);
    reportSignIn("m1", loginOf("codex", Wire::AgentLoginState::waiting));
    ASSERT_SOON(visible(QStringLiteral("agentLogin.warning")));
    EXPECT_TRUE(visible(QStringLiteral("agentLogin.waiting")));
    EXPECT_FALSE(visible(QStringLiteral("agentLogin.linkBlock")));
    EXPECT_FALSE(visible(QStringLiteral("agentLogin.codeBlock")));
    EXPECT_FALSE(visible(QStringLiteral("agentLogin.expires")));
}

TEST_F(AgentSignInTest, OutcomesAndTheirHeaderControls)
{
    agentsOfOwnMachine();
    click(signInButton);
    struct Row {
        Wire::AgentLoginStatus status;
        QString text;
        bool cancel;
    };
    auto failed = loginOf("codex", Wire::AgentLoginState::failed);
    auto failedWithWhy = failed;
    failedWithWhy.message = "Device code expired";
    auto cancelled = loginOf("codex", Wire::AgentLoginState::cancelled);
    cancelled.message = "Stopped on the machine";
    const std::vector<Row> rows{
        {failed, QStringLiteral("Sign-in didn't finish."), false},
        {failedWithWhy, QStringLiteral("Device code expired"), false},
        {cancelled, QStringLiteral("Stopped on the machine"), false},
        {loginOf("codex", Wire::AgentLoginState::fromRaw("rebooting")), QStringLiteral("(absent)"), false},
        {loginOf("codex", Wire::AgentLoginState::starting), QStringLiteral("(absent)"), true},
    };
    for (const auto& row : rows) {
        reportSignIn("m1", row.status);
        EXPECT_EQ_SOON(textOf(QStringLiteral("agentLogin.outcomeText")), row.text) << row.status.state.rawValue();
        EXPECT_EQ(visible(QStringLiteral("agentLogin.cancel")), row.cancel) << row.status.state.rawValue();
        EXPECT_EQ(visible(QStringLiteral("agentLogin.close")), !row.cancel) << row.status.state.rawValue();
    }
}

TEST_F(AgentSignInTest, ClosingAnUnrecognisedStateRemovesIt)
{
    agentsOfOwnMachine();
    click(signInButton);
    reportSignIn("m1", loginOf("codex", Wire::AgentLoginState::fromRaw("rebooting")));
    EXPECT_SOON(visible(QStringLiteral("agentLogin.asking")));
    click(QStringLiteral("agentLogin.close"));
    ASSERT_TRUE(waitUntil([&] { return !panelShown(); }));
    EXPECT_FALSE(client().machines().agentLogin("m1", "codex"));
}

TEST_F(AgentSignInTest, APanelThatGoesAwayWhileASuccessWaitsClosesItAtOnce)
{
    agentsOfOwnMachine();
    click(signInButton);
    reportSignIn("m1", loginOf("codex", Wire::AgentLoginState::done));
    ASSERT_SOON(panelShown());
    auto offline = machineOf("m1", "tester");
    offline.online = false;
    report(offline);
    EXPECT_SOON(!panel());
    EXPECT_FALSE(client().machines().agentLogin("m1", "codex")) << "dismissed when the panel went";
}

TEST_F(AgentSignInTest, OnlyTheOwnerSeesSignInButtonsAndPanels)
{
    goLiveWith({machineOf("m1", "mira")}, memberAs("boss", "admin"));
    client().machines().signIn("m1", "codex");
    show<MachineAgents>(std::string("m1"));
    EXPECT_TRUE(visible(QStringLiteral("machineAgent.codex")));
    EXPECT_FALSE(visible(signInButton));
    EXPECT_FALSE(panel());
    EXPECT_EQ(part(QStringLiteral("machineAgent.codex"))->toolTip(), QStringLiteral("Codex isn't signed in on this machine"));
    EXPECT_EQ(part(QStringLiteral("machineAgent.claude"))->toolTip(), QStringLiteral("Claude Code is signed in"));
}

} // namespace
} // namespace machinesessionstest

#include "AgentSignInTests.moc"
#include <TarvoZezuzoz/tests/Support/Soon.h>
