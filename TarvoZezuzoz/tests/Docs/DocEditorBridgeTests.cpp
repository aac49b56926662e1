// The doc editor's bridge end to end: the real web engine offscreen, the app's own editor page over
// its scheme (demo) and the same page served by the fake factory (live).

#include <TarvoZezuzoz/Models/Docs/DocPayloads.h>
#include <TarvoZezuzoz/Views/Docs/DocEditorView.h>

#include <testing/FakeFactory.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <gtest/gtest.h>

namespace doceditorbridge {

constexpr int engineDeadline = 30000;

class DocEditorBridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(900, 600);
        view.log = [this](const QString& line) { lines.push_back(line); };
        view.openTask = [this](const QString& id) { openedTasks.push_back(id); };
        view.openOutside = [this](const QUrl& address) { openedOutside.push_back(address); };
        view.onCommand = [this](const QJsonObject& command) { commands.push_back(command); };
        view.onFocused = [this] { ++focused; };
        QObject::connect(&view, &DocEditorView::scriptRan, [this](const QString& script) { scripts.push_back(script); });
        view.show();
    }

    static DocEditor::Inputs demoInputs()
    {
        DocEditor::Inputs inputs;
        inputs.docId = QStringLiteral("demo");
        inputs.source = {DocEditor::Source::Kind::demo, {}, DocPayloads::welcomeMarkdown()};
        inputs.me = DocPayloads::me(std::nullopt);
        inputs.tasksJSON = QStringLiteral(R"([{"id":"ABC-12","title":"Rate limits"}])");
        inputs.goals = QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("g1")}, {QStringLiteral("name"), QStringLiteral("Auth")}}};
        return inputs;
    }

    void openSynced(DocEditor::Inputs inputs)
    {
        view.setInputs(std::move(inputs));
        ASSERT_TRUE(QTest::qWaitFor([this] { return status.synced(); }, engineDeadline)) << lines.join('\n').toStdString();
    }

    // The page's completion value of a script.
    QVariant evaluated(const QString& script)
    {
        std::optional<QVariant> result;
        view.evaluate(script, [&](const QVariant& value) { result = value; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, engineDeadline)) << script.toStdString();
        return result.value_or(QVariant());
    }

    QVariantMap snapshot() { return evaluated(QStringLiteral("tarvoDocs.snapshot()")).toMap(); }

    void post(const QString& message) { evaluated(QStringLiteral("window.webkit.messageHandlers.tarvo.postMessage(") + message + QStringLiteral("); true")); }

    // A round trip through the page, so that every message posted before it has arrived.
    void settle()
    {
        const int before = marks;
        post(QStringLiteral("{type: 'status', status: 'mark-%1'}").arg(before + 1));
        ++marks;
        EXPECT_TRUE(QTest::qWaitFor([&] { return status.status() == QStringLiteral("mark-%1").arg(before + 1); }, engineDeadline));
    }

    DocEditorStatus status;
    QStringList lines;
    QStringList scripts;
    QStringList openedTasks;
    std::vector<QUrl> openedOutside;
    std::vector<QJsonObject> commands;
    int focused = 0;
    int marks = 0;
    // Made last and gone first: its teardown still reports to the lists above.
    DocEditorView view{status};
};

TEST_F(DocEditorBridge, demoPageLoadsTheDemoDocAndReportsItsProgress)
{
    EXPECT_EQ(status.status(), QStringLiteral("connecting"));
    openSynced(demoInputs());
    EXPECT_EQ(status.status(), QStringLiteral("connected"));
    EXPECT_FALSE(status.error());
    EXPECT_TRUE(status.peers().empty());
    EXPECT_EQ(view.embedURL(), QUrl(QStringLiteral("tarvo-docs://embed/embed.html?theme=light")));
    EXPECT_TRUE(lines.contains(QStringLiteral("[docs] load tarvo-docs://embed/embed.html?theme=light")));
    const QVariantMap page = snapshot();
    EXPECT_EQ(page.value(QStringLiteral("docId")).toString(), QStringLiteral("demo"));
    EXPECT_EQ(page.value(QStringLiteral("text")).toString(), DocPayloads::welcomeMarkdown());
    EXPECT_EQ(page.value(QStringLiteral("tasks")).toStringList(), QStringList{QStringLiteral("ABC-12")});
    EXPECT_FALSE(page.value(QStringLiteral("dark")).toBool());
}

TEST_F(DocEditorBridge, aThemeChangeIsPushedWithoutReloading)
{
    openSynced(demoInputs());
    scripts.clear();
    DocEditor::Inputs dark = demoInputs();
    dark.dark = true;
    view.setInputs(dark);
    EXPECT_EQ(scripts, QStringList{QStringLiteral("window.tarvoDocs?.setTheme(\"dark\")")});
    EXPECT_TRUE(snapshot().value(QStringLiteral("dark")).toBool());
    EXPECT_EQ(view.embedURL(), QUrl(QStringLiteral("tarvo-docs://embed/embed.html?theme=light")));
    EXPECT_TRUE(status.synced());
}

TEST_F(DocEditorBridge, pageMessagesChangeTheStatusByTheirRules)
{
    openSynced(demoInputs());
    post(QStringLiteral("{type: 'peers', peers: [{login: 'ann'}, {name: 'No login'}, {login: ''}]}"));
    post(QStringLiteral("{type: 'status', status: 7}"));
    post(QStringLiteral("{type: 'error'}"));
    post(QStringLiteral("'plain text'"));
    post(QStringLiteral("{status: 'no type'}"));
    settle();
    ASSERT_EQ(status.peers().size(), 1u);
    EXPECT_EQ(status.peers()[0], (DocEditor::Peer{QStringLiteral("ann"), QStringLiteral("ann"), QStringLiteral("#888888"), std::nullopt}));
    EXPECT_EQ(status.error(), QStringLiteral("The doc couldn't be opened."));
    post(QStringLiteral("{type: 'synced'}"));
    post(QStringLiteral("{type: 'peers', peers: [{login: 'bo'}, 3]}"));
    settle();
    EXPECT_FALSE(status.error());
    EXPECT_TRUE(status.peers().empty());
    EXPECT_EQ(focused, 0);
}

TEST_F(DocEditorBridge, commandsAndTaskLinksReachTheirActions)
{
    openSynced(demoInputs());
    evaluated(QStringLiteral("document.getElementById('comment-text').value = 'Looks right';"
                             "document.getElementById('comment').requestSubmit(); true"));
    post(QStringLiteral("{type: 'openTask', id: 'ABC-12'}"));
    post(QStringLiteral("{type: 'openTask', id: 12}"));
    post(QStringLiteral("{type: 'command', command: 'doc.comment'}"));
    settle();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0], (QJsonObject{{QStringLiteral("type"), QStringLiteral("doc.comment")},
                                        {QStringLiteral("doc"), QStringLiteral("demo")},
                                        {QStringLiteral("text"), QStringLiteral("Looks right")}}));
    EXPECT_EQ(openedTasks, QStringList{QStringLiteral("ABC-12")});
}

TEST_F(DocEditorBridge, navigationStaysInsideOpensTasksAndRefusesTheRest)
{
    openSynced(demoInputs());
    evaluated(QStringLiteral("location.href = 'task#task/ABC-12'; true"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !openedTasks.isEmpty(); }, engineDeadline));
    EXPECT_EQ(openedTasks, QStringList{QStringLiteral("ABC-12")});
    evaluated(QStringLiteral("location.href = 'https://example.com/elsewhere'; true"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !openedOutside.empty(); }, engineDeadline));
    EXPECT_EQ(openedOutside[0], QUrl(QStringLiteral("https://example.com/elsewhere")));
    evaluated(QStringLiteral("location.href = 'tarvofactory://doc/other'; true"));
    evaluated(QStringLiteral("window.open('https://example.com/window'); true"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return openedOutside.size() == 2; }, engineDeadline));
    EXPECT_EQ(openedOutside[1], QUrl(QStringLiteral("https://example.com/window")));
    // Still the same page, with its text; the deep link went nowhere.
    EXPECT_EQ(snapshot().value(QStringLiteral("docId")).toString(), QStringLiteral("demo"));
    EXPECT_EQ(openedOutside.size(), 2u);
}

TEST_F(DocEditorBridge, aSubframeMayOnlyReportDiagnostics)
{
    openSynced(demoInputs());
    evaluated(QStringLiteral("const frame = document.createElement('iframe'); frame.src = 'embed.html?inner=1';"
                             "document.body.append(frame); true"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return lines.contains(QStringLiteral("[docs] dropped ready message from a subframe")); },
                                engineDeadline))
        << lines.join('\n').toStdString();
    evaluated(QStringLiteral("document.querySelector('iframe').contentWindow.webkit.messageHandlers.tarvo.postMessage("
                             "{type: 'frame', frame: 'inner', detail: 'hello'}); true"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return lines.contains(QStringLiteral("[docs] frame inner hello")); }, engineDeadline));
    EXPECT_EQ(status.status(), QStringLiteral("connected"));
}

TEST_F(DocEditorBridge, syncedFocusesTheEditorWhenAskedTo)
{
    DocEditor::Inputs inputs = demoInputs();
    inputs.focusOnSync = true;
    openSynced(inputs);
    EXPECT_EQ(focused, 1);
    EXPECT_TRUE(scripts.contains(QStringLiteral("window.tarvoDocs?.focus()")));
}

TEST_F(DocEditorBridge, livePageFromTheFactoryGetsNoDemoTextAndNoToken)
{
    tarvo::fake::FakeFactory factory;
    for (const char* name : {"embed.html", "embed.js", "embed.css"}) {
        QFile file(QStringLiteral(":/DocsEmbed/") + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const std::string type = DocEditor::embedContentType(QLatin1String(name)).toStdString();
        const std::string path = std::string(name) == "embed.html" ? "/app/docs/embed" : std::string("/app/docs/") + name;
        factory.route("GET", path, tarvo::fake::Reply::bytes(200, file.readAll().toStdString(), type));
    }
    DocEditor::Inputs inputs = demoInputs();
    inputs.docId = QStringLiteral("d1");
    inputs.source = {DocEditor::Source::Kind::live, QUrl(QString::fromStdString(factory.baseUrl() + "/app/docs/embed?stale=1")), {}};
    openSynced(inputs);
    EXPECT_EQ(view.embedURL()->query(), QStringLiteral("theme=light"));
    const QVariantMap page = snapshot();
    EXPECT_EQ(page.value(QStringLiteral("docId")).toString(), QStringLiteral("d1"));
    EXPECT_EQ(page.value(QStringLiteral("text")).toString(), QString());
}

} // namespace doceditorbridge
