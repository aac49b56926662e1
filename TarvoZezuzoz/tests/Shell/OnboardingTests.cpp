// Connecting to a factory as a new person would: the address rules, the probe, the device-code
// sign-in against the fake factory (the code, the page, the wait, its cancelling and its expiry),
// the factories signed in to before, and the onboarding page in the window with its ways back.
// Renders of each step go to PNG files.

#include "ShellFixture.h"

#include <TarvoZezuzoz/Views/Shell/OnboardingView.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/State/Sheets.h>

#include <TarvoKit/Wire/Protocol.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>

namespace {

using namespace shelltest;
using Step = OnboardingFlow::Step;
using livetest::Endpoint;
using livetest::waitUntil;

TEST(OnboardingRules, AddressProblems)
{
    const std::string insecure = "This factory's address isn't secure: use an https address.";
    const std::string scheme = "A factory's address starts with https:// (or http:// on this computer).";
    const std::string unusable = "That doesn't look like a factory's address, such as factory.example.com.";
    struct Row {
        const char* typed;
        std::optional<std::string> problem;
    };
    const Row rows[] = {
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"factory.example.com", std::nullopt},
        {"https://factory.example.com/", std::nullopt},
        {"127.0.0.1:8080", std::nullopt},
        {"http://localhost:8080", std::nullopt},
        {"http://factory.example.com", insecure},
        {"HTTP://factory.example.com:8443", insecure},
        {"ftp://factory.example.com", scheme},
        {"javascript://factory.example.com", scheme},
        {"https://", unusable},
        {"not an address", unusable},
        {"https://user@factory.example.com", unusable},
        // A public name that begins like an IPv4 address is a remote name like any other.
        {"https://127.0.0.1.example.com:8999", std::nullopt},
        {"http://127.0.0.1.example.com:8999", insecure},
    };
    for (const Row& row : rows)
        EXPECT_EQ(OnboardingRules::addressProblem(row.typed), row.problem) << row.typed;
}

TEST(OnboardingRules, HealthProblems)
{
    const auto health = [](bool ok, std::int64_t protocol, std::string signIn) {
        ZezuzozHealth result;
        result.ok = ok;
        result.protocolVersion = protocol;
        result.signIn = std::move(signIn);
        return result;
    };
    const std::int64_t ours = Wire::protocolVersion;
    struct Row {
        const char* name;
        ZezuzozHealth health;
        std::optional<std::string> problem;
    };
    const Row rows[] = {
        {"ready, device code", health(true, ours, "github"), std::nullopt},
        {"ready, development", health(true, ours, "dev"), std::nullopt},
        {"not ready", health(false, ours, "github"), "This factory isn't ready yet. Try again in a moment."},
        {"newer", health(true, ours + 1, "github"), std::string(ZezuzozAPI::tooNewMessage)},
        {"older", health(true, ours - 1, "github"), "This factory is older than this app — ask its admin to update it."},
        {"unknown sign-in", health(true, ours, "saml"), "This factory signs in a way this app doesn't know (\"saml\")."},
    };
    for (const Row& row : rows)
        EXPECT_EQ(OnboardingRules::healthProblem(row.health), row.problem) << row.name;
}

TEST(OnboardingRules, OnlyWebPagesOpenForSignIn)
{
    struct Row {
        const char* uri;
        bool opens;
    };
    const Row rows[] = {
        {"https://github.com/login/device", true},
        {"http://127.0.0.1:8080/device", true},
        {"HTTPS://Example.com/device?x=1", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"tarvofactory://task/1", false},
        {"https://", false},
        {"", false},
        {"/device", false},
    };
    for (const Row& row : rows) {
        const auto page = OnboardingRules::signInPage(row.uri);
        EXPECT_EQ(page.has_value(), row.opens) << row.uri;
        if (page)
            EXPECT_TRUE(page->scheme() == QLatin1String("http") || page->scheme() == QLatin1String("https")) << row.uri;
    }
}

// The flow on its own, against the fake factory.
class OnboardingFlowTest : public ShellFixture {
protected:
    OnboardingFlowTest() { state(); }

    QString typedAddress() const { return QStringLiteral("127.0.0.1:%1").arg(factory.port()); }

    // Starts from the typed address and waits until the code is shown.
    void untilCodeShown(OnboardingFlow& flow)
    {
        flow.setAddress(typedAddress());
        ASSERT_TRUE(flow.canContinue());
        flow.proceed();
        EXPECT_EQ(flow.step(), Step::checking);
        ASSERT_TRUE(waitUntil([&] { return flow.step() != Step::checking; }));
        ASSERT_EQ(flow.step(), Step::waiting) << flow.error().toStdString();
    }

    OnboardingFlow flow{[this] { return &client(); }};
    std::vector<QString> workspaces;

    void SetUp() override
    {
        QObject::connect(&flow, &OnboardingFlow::signedIn, &flow, [this](const QString& name) { workspaces.push_back(name); });
    }
};

TEST_F(OnboardingFlowTest, DeviceCodeSignInSavesTheFactory)
{
    EXPECT_FALSE(flow.canContinue()) << "nothing typed";
    untilCodeShown(flow);
    EXPECT_EQ(flow.code()->userCode, "ABCD-EFGH");
    EXPECT_EQ(flow.signInPage(), QUrl(QString::fromStdString(factory.baseUrl() + "/device")));
    EXPECT_EQ(flow.host(), typedAddress());
    EXPECT_FALSE(flow.canContinue()) << "one attempt at a time";

    factory.approveDeviceSignIn(tarvo::fake::SignIn{std::string(memberToken), R"({"login":"tester","role":"member"})", "acme"});
    ASSERT_TRUE(waitUntil([&] { return !workspaces.empty(); }));
    EXPECT_EQ(workspaces, std::vector<QString>{QStringLiteral("acme")});
    EXPECT_TRUE(client().isSignedIn());
    EXPECT_EQ(client().serverKey(), SavedZezuzoz::key(boost::urls::url(factory.baseUrl())));
    ASSERT_EQ(client().savedFactories().size(), 1u);
    EXPECT_EQ(client().savedFactories().front().id(), client().serverKey());
    const auto poll = factory.waitForRequest("POST", "/auth/device/poll");
    ASSERT_TRUE(poll) << poll.error();
    EXPECT_NE(poll->body.find(OnboardingRules::deviceLabel()), std::string::npos) << poll->body;
    EXPECT_EQ(flow.step(), Step::address);
    EXPECT_TRUE(flow.address().isEmpty()) << "ready for the next factory";
    EXPECT_TRUE(waitUntil([&] { return accepted > 0; })) << "the live socket opens with the new token";
}

TEST_F(OnboardingFlowTest, FailuresGoBackToTheAddressWithTheReason)
{
    using tarvo::fake::Reply;
    struct Row {
        const char* name;
        std::function<void(tarvo::fake::FakeFactory&)> arrange;
        std::string error;
    };
    const std::int64_t ours = Wire::protocolVersion;
    const Row rows[] = {
        {"not ready", [](auto& f) { f.setHealth({.ok = false}); }, "This factory isn't ready yet. Try again in a moment."},
        {"newer", [ours](auto& f) { f.setHealth({.protocol = int(ours + 1)}); }, std::string(ZezuzozAPI::tooNewMessage)},
        {"not a factory", [](auto& f) { f.pushReply("GET", "/healthz", Reply::text(200, "<html>")); },
         "That doesn't look like a Tarvo factory."},
        {"sign-in page not on the web", [](auto& f) { f.setDeviceCode({.verificationUri = "javascript:alert(1)"}); },
         OnboardingFlow::notWebPageMessage},
        {"start refused", [](auto& f) { f.pushReply("POST", "/auth/device/start", Reply::json(503, R"({"error":"GitHub is down"})")); },
         ""},
        {"sign-in denied", [](auto& f) { f.pushReply("POST", "/auth/device/poll", Reply::text(403, "access_denied")); },
         "access_denied"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tarvo::fake::FakeFactory other;
        row.arrange(other);
        const QString address = QStringLiteral("127.0.0.1:%1").arg(other.port());
        flow.setAddress(address);
        flow.proceed();
        ASSERT_TRUE(waitUntil([&] { return flow.step() == Step::address; }));
        if (!row.error.empty())
            EXPECT_EQ(flow.error().toStdString(), row.error);
        EXPECT_FALSE(flow.error().isEmpty());
        EXPECT_EQ(flow.address(), address) << "what was typed stays";
        EXPECT_TRUE(flow.canContinue()) << "it can be tried again";
        EXPECT_FALSE(client().isSignedIn());
        flow.setAddress(address + QStringLiteral(" "));
        EXPECT_TRUE(flow.error().isEmpty()) << "typing clears the last attempt's error";
    }
}

// A development factory hands out a token for its login without the device code, in development
// builds only.
TEST_F(OnboardingFlowTest, DevelopmentFactorySignsInWithoutACode)
{
    factory.setHealth({.signIn = std::string("dev"), .devLogin = std::string("tester")});
    factory.route("POST", "/dev/token", [](const tarvo::fake::HttpRequest& request) {
        const bool asked = request.query("as") == std::optional<std::string>("tester");
        return tarvo::fake::Reply::json(asked ? 200 : 400,
                                        R"({"token":"member-token","member":{"login":"tester","role":"member"},"org":"dev-org"})");
    });
    flow.setAddress(typedAddress());
    flow.proceed();
#ifdef NDEBUG
    ASSERT_TRUE(waitUntil([&] { return !flow.error().isEmpty(); }));
    EXPECT_EQ(flow.error(), QStringLiteral("Development sign-in is only in development builds."));
    EXPECT_FALSE(client().isSignedIn());
#else
    ASSERT_TRUE(waitUntil([&] { return !workspaces.empty(); }));
    EXPECT_EQ(workspaces, std::vector<QString>{QStringLiteral("dev-org")});
    EXPECT_TRUE(client().isSignedIn());
    EXPECT_FALSE(factory.waitForRequest("POST", "/auth/device/start", 0ms)) << "no device code is asked for";
#endif
}

TEST_F(OnboardingFlowTest, UnreachableFactoryIsSaidSo)
{
    tarvo::fake::FakeFactory other;
    const QString address = QStringLiteral("127.0.0.1:%1").arg(other.port());
    other.stop();
    flow.setAddress(address);
    flow.proceed();
    ASSERT_TRUE(waitUntil([&] { return flow.step() == Step::address; }));
    EXPECT_EQ(flow.error(), QStringLiteral("Can't reach the factory."));
}

TEST_F(OnboardingFlowTest, CancelledWaitSignsNothingIn)
{
    untilCodeShown(flow);
    flow.cancel();
    EXPECT_EQ(flow.step(), Step::address);
    EXPECT_TRUE(flow.error().isEmpty());
    EXPECT_FALSE(flow.code().has_value());
    const std::size_t pollsBefore = factory.requests().size();

    // A second attempt runs to its end; the cancelled one never polls again nor signs in twice.
    factory.approveDeviceSignIn(tarvo::fake::SignIn{std::string(memberToken), R"({"login":"tester","role":"member"})", "acme"});
    untilCodeShown(flow);
    ASSERT_TRUE(waitUntil([&] { return !workspaces.empty(); }));
    EXPECT_EQ(workspaces.size(), 1u);
    std::size_t polls = 0;
    const auto requests = factory.requests();
    for (std::size_t index = pollsBefore; index < requests.size(); ++index)
        polls += requests[index].path == "/auth/device/poll";
    EXPECT_EQ(polls, 1u) << "only the new attempt polled";
}

TEST_F(OnboardingFlowTest, ExpiredCodeStartsOver)
{
    factory.setDeviceCode({.interval = 1, .expiresIn = 1});
    untilCodeShown(flow);
    ASSERT_TRUE(waitUntil([&] { return flow.step() == Step::address; }, 5s));
    EXPECT_EQ(flow.error(), QString::fromLatin1(OnboardingFlow::expiredMessage));
}

TEST_F(OnboardingFlowTest, SavedFactoryWithItsTokenBecomesCurrent)
{
    tarvo::fake::FakeFactory other;
    other.addMemberToken("other-token");
    const boost::urls::url server(other.baseUrl());
    bool written = false;
    Keychain(std::string(ZezuzozClient::keychainService), keychain).write("other-token", SavedZezuzoz::key(server), [&](auto) { written = true; });
    ASSERT_TRUE(waitUntil([&] { return written; }));
    const SavedZezuzoz kept(server, "other-org", "Other Factory", wallClock);
    const SavedZezuzoz forgotten(boost::urls::url("https://gone.example.com"), "gone", "Gone Factory", wallClock);
    client().setSavedFactories({kept, forgotten});

    flow.useSaved(forgotten);
    ASSERT_TRUE(waitUntil([&] { return !flow.error().isEmpty(); }));
    EXPECT_EQ(flow.address(), QStringLiteral("https://gone.example.com"));
    EXPECT_EQ(flow.error(), QStringLiteral("No sign-in to Gone Factory is kept on this computer: sign in again."));
    EXPECT_FALSE(client().isSignedIn());

    flow.useSaved(kept);
    ASSERT_TRUE(waitUntil([&] { return !workspaces.empty(); }));
    EXPECT_EQ(workspaces, std::vector<QString>{QStringLiteral("Other Factory")});
    EXPECT_EQ(client().serverKey(), kept.id());
    const auto socket = other.waitForConnection(Endpoint::Client);
    EXPECT_TRUE(socket) << socket.error();
}

// The page in the window, offscreen.
class OnboardingViewTest : public ShellFixture {
protected:
    OnboardingView& view() { return window().onboarding(); }

    QAbstractButton* button(const QString& name)
    {
        auto* found = find<QAbstractButton>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    void click(const QString& name)
    {
        QAbstractButton* found = button(name);
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(found->isVisibleTo(&window())) << name.toStdString();
        QTest::mouseClick(found, Qt::LeftButton);
        settle();
    }

    void type(const QString& text)
    {
        auto* field = find<QLineEdit>(QStringLiteral("onboarding.address"));
        ASSERT_NE(field, nullptr);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        settle();
    }

    // Every wrapped text on the page has the height all its lines need.
    void expectEveryLineShows()
    {
        for (const QLabel* label : view().findChildren<QLabel*>())
            if (label->isVisibleTo(&window()) && label->wordWrap())
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->objectName().toStdString();
    }

    void render(const QString& name)
    {
        expectEveryLineShows();
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            window().setPalette(Theme::palette(scheme));
            settle();
            QString file = QStringLiteral("onboarding-");
            file += name;
            file += QLatin1Char('-');
            file += QLatin1String(schemeName(scheme));
            EXPECT_TRUE(window().grab().toImage().save(renderPath(file)));
        }
        window().setPalette(Theme::palette(Scheme::light));
    }

    // As a launch without a factory starts.
    void firstRun()
    {
        state();
        state().sheets().setShowOnboarding(true);
        window({1100, 760});
        settle();
    }
};

TEST_F(OnboardingViewTest, NewPersonSignsInFromTheWindow)
{
    firstRun();
    ASSERT_TRUE(shows(QStringLiteral("OnboardingView")));
    EXPECT_EQ(labelText(QStringLiteral("onboarding.title")), QStringLiteral("Welcome to Tarvo Zezuzoz"));
    EXPECT_TRUE(shows(QStringLiteral("onboarding.address")));
    EXPECT_FALSE(button(QStringLiteral("onboarding.continue"))->isEnabled());
    EXPECT_FALSE(shows(QStringLiteral("onboarding.back"))) << "no workspace to go back to";
    EXPECT_TRUE(shows(QStringLiteral("onboarding.sample")));
    EXPECT_FALSE(shows(QStringLiteral("onboarding.error")));
    render(QStringLiteral("first-run"));

    type(QStringLiteral("http://factory.example.com"));
    EXPECT_EQ(labelText(QStringLiteral("onboarding.error")), QStringLiteral("This factory's address isn't secure: use an https address."));
    EXPECT_TRUE(shows(QStringLiteral("onboarding.error")));
    EXPECT_FALSE(button(QStringLiteral("onboarding.continue"))->isEnabled());
    render(QStringLiteral("address-error"));
    type(QStringLiteral("ftp://x"));
    EXPECT_EQ(labelText(QStringLiteral("onboarding.error")),
              QStringLiteral("A factory's address starts with https:// (or http:// on this computer)."));
    expectEveryLineShows();

    type(QStringLiteral("127.0.0.1:%1").arg(factory.port()));
    EXPECT_FALSE(shows(QStringLiteral("onboarding.error")));
    ASSERT_TRUE(button(QStringLiteral("onboarding.continue"))->isEnabled());
    click(QStringLiteral("onboarding.continue"));
    ASSERT_TRUE(waitUntil([&] { return labelText(QStringLiteral("onboarding.code")) == QStringLiteral("ABCD-EFGH"); }));
    settle();
    EXPECT_SOON(shows(QStringLiteral("onboarding.waiting")));
    EXPECT_SOON(shows(QStringLiteral("onboarding.cancelWaiting")));
    EXPECT_EQ_SOON(labelText(QStringLiteral("onboarding.pageAddress")), QString::fromStdString(factory.baseUrl() + "/device"));
    render(QStringLiteral("waiting"));

    click(QStringLiteral("onboarding.openPage"));
    EXPECT_EQ(opened, std::vector<QUrl>{QUrl(QString::fromStdString(factory.baseUrl() + "/device"))});

    factory.approveDeviceSignIn(tarvo::fake::SignIn{std::string(memberToken), R"({"login":"tester","role":"member"})", "acme"});
    ASSERT_TRUE(waitUntil([&] { return !state().sheets().showOnboarding(); }));
    settle();
    EXPECT_SOON(shows(QStringLiteral("workspace")));
    EXPECT_SOON(!shows(QStringLiteral("OnboardingView")));
    ASSERT_SOON(state().toast().has_value());
    EXPECT_EQ_SOON(state().toast()->text, "Welcome to acme");
    EXPECT_SOON(client().isSignedIn());
}

TEST_F(OnboardingViewTest, ReturnContinuesAndEscapeStopsTheCheck)
{
    firstRun();
    // A server that takes the connection and never answers, so the check is seen under way.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    type(address);
    QTest::keyClick(find<QLineEdit>(QStringLiteral("onboarding.address")), Qt::Key_Return);
    settle();
    EXPECT_EQ_SOON(view().flow().step(), Step::checking);
    EXPECT_SOON(shows(QStringLiteral("onboarding.checking")));
    EXPECT_EQ_SOON(labelText(QStringLiteral("onboarding.checking")), QStringLiteral("Checking ") + address + QStringLiteral("…"));
    render(QStringLiteral("checking"));

    QTest::keyClick(&view(), Qt::Key_Escape);
    settle();
    EXPECT_EQ_SOON(view().flow().step(), Step::address);
    EXPECT_SOON(shows(QStringLiteral("onboarding.address")));
    EXPECT_SOON(state().sheets().showOnboarding());

    QTest::keyClick(&view(), Qt::Key_Escape);
    settle();
    EXPECT_SOON(state().sheets().showOnboarding()) << "nothing to go back to on a first run";
    EXPECT_SOON(shows(QStringLiteral("OnboardingView")));
}

TEST_F(OnboardingViewTest, AddingAFactoryGoesBackToTheWorkspace)
{
    struct Row {
        const char* name;
        bool escape;
    };
    const Row rows[] = {{"button", false}, {"Escape", true}};
    live();
    client().setSavedFactories({client().savedFactories().front(),
                                SavedZezuzoz(boost::urls::url("https://other.example.com"), "other", "Other Factory", wallClock)});
    window({1100, 760});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        menu("menu.addFactory").trigger();
        settle();
        ASSERT_SOON(shows(QStringLiteral("OnboardingView")));
        EXPECT_EQ_SOON(labelText(QStringLiteral("onboarding.title")), QStringLiteral("Add a factory"));
        EXPECT_SOON(shows(QStringLiteral("onboarding.back")));
        EXPECT_SOON(!shows(QStringLiteral("onboarding.sample")));
        ASSERT_SOON(shows(QStringLiteral("onboarding.saved.0")));
        EXPECT_EQ_SOON(button(QStringLiteral("onboarding.saved.0"))->text(), QStringLiteral("Other Factory — other.example.com"));
        EXPECT_EQ_SOON(find(QStringLiteral("onboarding.saved.1")), nullptr) << "the current factory is not offered";
        if (!row.escape)
            render(QStringLiteral("add-factory"));
        type(QStringLiteral("half typed"));
        if (row.escape) {
            QTest::keyClick(find<QLineEdit>(QStringLiteral("onboarding.address")), Qt::Key_Escape);
            settle();
        } else {
            click(QStringLiteral("onboarding.back"));
        }
        EXPECT_FALSE(state().sheets().showOnboarding());
        EXPECT_TRUE(shows(QStringLiteral("workspace")));
        EXPECT_TRUE(view().flow().address().isEmpty()) << "the next visit starts afresh";
    }
}

// What a factory answers is shown as it is written, never read as markup.
TEST_F(OnboardingViewTest, SavedRowsOutliveChangesOfTheSavedList)
{
    firstRun();
    const SavedZezuzoz other(boost::urls::url("https://other.example.com"), "other", "Other Factory", wallClock);
    const SavedZezuzoz third(boost::urls::url("https://third.example.com"), "third", "Third Factory", wallClock);
    client().setSavedFactories({other, third});
    settle();
    QPointer<QAbstractButton> row = button(QStringLiteral("onboarding.saved.0"));
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->text(), QStringLiteral("Other Factory — other.example.com"));

    // A click whose handling changes the saved list at once: the clicked row is neither freed nor
    // made again under its own click, and it follows its factory to its new place.
    const auto reorder = QObject::connect(row, &QAbstractButton::clicked, [&] { client().setSavedFactories({third, other}); });
    QTest::mouseClick(row, Qt::LeftButton);
    QObject::disconnect(reorder);
    settle();
    ASSERT_SOON(row) << "the clicked row was deleted";
    EXPECT_EQ_SOON(row->objectName(), QStringLiteral("onboarding.saved.1"));
    EXPECT_EQ_SOON(button(QStringLiteral("onboarding.saved.0"))->text(), QStringLiteral("Third Factory — third.example.com"));
    ASSERT_TRUE(QTest::qWaitFor([&] { settle(); return !view().flow().error().isEmpty(); }, 10000));
    EXPECT_EQ_SOON(view().flow().error(), QStringLiteral("No sign-in to Other Factory is kept on this computer: sign in again."))
        << "the click uses the factory of its row";

    // A burst of changes while the row is held down keeps the press; the release acts once.
    QSignalSpy clicks(row.data(), &QAbstractButton::clicked);
    QTest::mousePress(row, Qt::LeftButton);
    for (int step = 0; step < 12; ++step) {
        client().setSavedFactories(step % 2 ? std::vector<SavedZezuzoz>{other, third} : std::vector<SavedZezuzoz>{third, other});
        settle();
    }
    ASSERT_TRUE(row) << "the held row was deleted";
    EXPECT_TRUE(row->isDown());
    QTest::mouseRelease(row, Qt::LeftButton);
    settle();
    EXPECT_EQ(clicks.count(), 1);

    client().setSavedFactories({third});
    settle();
    EXPECT_SOON(!row || !view().isAncestorOf(row)) << "a factory no longer saved loses its row";
    EXPECT_EQ_SOON(find(QStringLiteral("onboarding.saved.1")), nullptr);
}

TEST_F(OnboardingViewTest, TheFactorysWordsShowAsPlainText)
{
    firstRun();
    const std::string refusal = "<a href=\"https://elsewhere.example\"><b>Sign-in is closed</b></a>";
    factory.pushReply("POST", "/auth/device/poll", tarvo::fake::Reply::text(403, refusal));
    type(QStringLiteral("127.0.0.1:%1").arg(factory.port()));
    click(QStringLiteral("onboarding.continue"));
    ASSERT_TRUE(waitUntil([&] { return !labelText(QStringLiteral("onboarding.error")).isEmpty(); }));
    auto* error = find<QLabel>(QStringLiteral("onboarding.error"));
    EXPECT_EQ(error->text().toStdString(), refusal);
    EXPECT_EQ(error->textFormat(), Qt::PlainText);
    for (const char* name : {"onboarding.code", "onboarding.checking", "onboarding.pageAddress", "onboarding.title"})
        EXPECT_EQ(find<QLabel>(QString::fromLatin1(name))->textFormat(), Qt::PlainText) << name;
}

TEST_F(OnboardingViewTest, SampleWorkspaceWithoutAFactory)
{
    firstRun();
    click(QStringLiteral("onboarding.sample"));
    EXPECT_FALSE(state().sheets().showOnboarding());
    EXPECT_TRUE(shows(QStringLiteral("workspace")));
    ASSERT_TRUE(state().toast().has_value());
    EXPECT_EQ(state().toast()->text, "Welcome to Studio Workspace");
}

} // namespace
