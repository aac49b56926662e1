#include <TarvoZezuzoz/Models/Docs/DocEditorRules.h>

#include <gtest/gtest.h>

#include <QJsonDocument>

namespace doceditorrules {

using namespace DocEditor;
using Kind = Route::Kind;

const QUrl embed(QStringLiteral("https://factory.example:8443/app/docs/embed?theme=light"));

struct RouteCase {
    const char* name;
    const char* address;
    std::optional<QUrl> embed;
    bool mainFrame;
    Route route;
};

const std::vector<RouteCase> routeCases{
    {"nothing loaded yet", "https://factory.example:8443/app/docs/embed", std::nullopt, true, {}},
    {"the same page with another query", "https://factory.example:8443/app/docs/embed?theme=dark", embed, true, {Kind::allow, {}}},
    {"the same page with a fragment", "https://factory.example:8443/app/docs/embed#top", embed, true, {Kind::allow, {}}},
    {"a task link", "https://factory.example:8443/app/docs/task#task/ABC-12", embed, true, {Kind::task, QStringLiteral("ABC-12")}},
    {"a task link with a slash", "https://factory.example:8443/app/docs/x#/task/ABC-12", embed, true, {Kind::task, QStringLiteral("ABC-12")}},
    {"a task link without a dash", "https://factory.example:8443/app/docs/x#task/abc12", embed, true, {}},
    {"a task link with more after it", "https://factory.example:8443/app/docs/x#task/ABC-12/x", embed, true, {}},
    {"another path without a fragment", "https://factory.example:8443/app/other", embed, true, {}},
    {"another path in a frame", "https://factory.example:8443/app/other", embed, false, {Kind::allow, {}}},
    {"another scheme", "http://factory.example:8443/app/docs/embed", embed, true, {}},
    {"another host", "https://evil.example:8443/app/docs/embed", embed, true, {}},
    {"another port", "https://factory.example/app/docs/embed", embed, true, {}},
    {"another origin in a frame", "http://evil.example/frame", embed, false, {}},
    {"an about frame", "about:blank", embed, false, {}},
};

TEST(DocEditorRoute, decidesEachNavigation)
{
    for (const RouteCase& row : routeCases)
        EXPECT_EQ(route(QUrl(QLatin1String(row.address)), row.embed, row.mainFrame), row.route) << row.name;
}

TEST(DocEditorRoute, onlyWebPagesAndMailLeaveTheApp)
{
    for (const char* address : {"https://x.example/", "http://x.example/", "mailto:ann@x.example"})
        EXPECT_TRUE(opensOutside(QUrl(QLatin1String(address)))) << address;
    for (const char* address : {"tarvofactory://doc/d1", "about:blank", "data:text/html,x", "file:///etc/passwd", "javascript:1"})
        EXPECT_FALSE(opensOutside(QUrl(QLatin1String(address)))) << address;
}

TEST(DocEditorPageURL, carriesOnlyTheTheme)
{
    EXPECT_EQ(pageURL({Source::Kind::demo, {}, QStringLiteral("# Hi")}, true), QUrl(QStringLiteral("tarvo-docs://embed/embed.html?theme=dark")));
    EXPECT_EQ(pageURL({Source::Kind::live, embed, {}}, false), QUrl(QStringLiteral("https://factory.example:8443/app/docs/embed?theme=light")));
    EXPECT_EQ(pageURL({Source::Kind::live, QUrl(QStringLiteral("https://f.example/app/docs/embed?token=secret&a=1")), {}}, true),
              QUrl(QStringLiteral("https://f.example/app/docs/embed?theme=dark")));
    EXPECT_EQ(pageURL({Source::Kind::live, QUrl(), {}}, true), std::nullopt);
}

QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

TEST(DocEditorPeers, parseByTheirRules)
{
    EXPECT_EQ(parsePeer(object(R"({"login":"ann"})")), (Peer{QStringLiteral("ann"), QStringLiteral("ann"), QStringLiteral("#888888"), std::nullopt}));
    EXPECT_EQ(parsePeer(object(R"({"login":"bo","name":"","color":"#123456","avatar":"https://a/b.png"})")),
              (Peer{QStringLiteral("bo"), QString(), QStringLiteral("#123456"), QStringLiteral("https://a/b.png")}));
    EXPECT_EQ(parsePeer(object(R"({"login":"cy","avatar":"","name":3})")), (Peer{QStringLiteral("cy"), QStringLiteral("cy"), QStringLiteral("#888888"), std::nullopt}));
    EXPECT_EQ(parsePeer(object(R"({"name":"No login"})")), std::nullopt);
    EXPECT_EQ(parsePeer(object(R"({"login":""})")), std::nullopt);
    EXPECT_EQ(parsePeers(QJsonDocument::fromJson(R"([{"login":"a"},{"name":"b"},{"login":""}])").array()).size(), 1u);
    EXPECT_TRUE(parsePeers(QJsonDocument::fromJson(R"([{"login":"a"},3])").array()).empty());
    EXPECT_TRUE(parsePeers(QJsonValue(QStringLiteral("a"))).empty());
}

Inputs demoInputs()
{
    Inputs inputs;
    inputs.docId = QStringLiteral("demo");
    inputs.source = {Source::Kind::demo, {}, QStringLiteral("# Hi")};
    inputs.me = object(R"({"login":"you","name":"You"})");
    return inputs;
}

TEST(DocEditorLoad, carriesExactlyItsKeysAndNeverAToken)
{
    Inputs demo = demoInputs();
    demo.threadsJSON = QStringLiteral("not json");
    EXPECT_EQ(loadObject(demo).keys(), (QStringList{"decisions", "demo", "docGoal", "docId", "goals", "me", "members", "tasks"}));
    EXPECT_EQ(loadObject(demo).value(QLatin1String("docGoal")), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(loadObject(demo).value(QLatin1String("demo")).toObject().value(QLatin1String("markdown")).toString(), QStringLiteral("# Hi"));
    Inputs live = demoInputs();
    live.source = {Source::Kind::live, embed, {}};
    live.docGoal = QStringLiteral("g1");
    EXPECT_EQ(loadObject(live).keys(), (QStringList{"decisions", "docGoal", "docId", "goals", "me", "members", "tasks", "threads"}));
    EXPECT_EQ(loadObject(live).value(QLatin1String("docGoal")).toString(), QStringLiteral("g1"));
}

struct PushCase {
    const char* name;
    void (*change)(Inputs&);
    bool reload;
    std::vector<Push> pushes;
};

const std::vector<PushCase> pushCases{
    {"nothing", [](Inputs&) {}, false, {}},
    {"dark", [](Inputs& i) { i.dark = true; }, false, {Push::theme}},
    {"threads and tasks, with the theme",
     [](Inputs& i) {
         i.tasksJSON = QStringLiteral("[1]");
         i.threadsJSON = QStringLiteral("[2]");
         i.dark = true;
     },
     false, {Push::theme, Push::threads, Push::tasks}},
    {"decisions", [](Inputs& i) { i.decisionsJSON = QStringLiteral("[3]"); }, false, {Push::decisions}},
    {"the doc's goal", [](Inputs& i) { i.docGoal = QStringLiteral("g2"); }, false, {Push::goals}},
    {"members", [](Inputs& i) { i.members = QJsonArray{object(R"({"login":"x"})")}; }, false, {}},
    {"focus", [](Inputs& i) { i.focusOnSync = true; }, false, {}},
    {"another doc", [](Inputs& i) { i.docId = QStringLiteral("d2"); }, true, {}},
    {"another source", [](Inputs& i) { i.source = {Source::Kind::live, embed, {}}; }, true, {}},
    {"another demo text", [](Inputs& i) { i.source.markdown = QStringLiteral("# Other"); }, true, {}},
    {"a retry", [](Inputs& i) { i.reloadToken = 1; }, true, {}},
};

TEST(DocEditorUpdate, reloadsOrPushesWhatChanged)
{
    const Inputs before = demoInputs();
    EXPECT_TRUE(needsReload(std::nullopt, before));
    for (const PushCase& row : pushCases) {
        Inputs after = before;
        row.change(after);
        EXPECT_EQ(needsReload(before, after), row.reload) << row.name;
        EXPECT_EQ(pushes(before, after), row.pushes) << row.name;
    }
}

TEST(DocEditorUpdate, pushScriptsCarryTheirArgumentsAsJSON)
{
    Inputs inputs = demoInputs();
    inputs.threadsJSON = QStringLiteral(R"([{"id":"t\"1"}])");
    EXPECT_EQ(pushScript(Push::threads, inputs), QStringLiteral(R"(window.tarvoDocs?.updateThreads(JSON.parse("[{\"id\":\"t\\\"1\"}]")))"));
    EXPECT_EQ(pushScript(Push::goals, inputs), QStringLiteral("window.tarvoDocs?.updateGoals([], null)"));
    inputs.dark = true;
    EXPECT_EQ(pushScript(Push::theme, inputs), QStringLiteral(R"(window.tarvoDocs?.setTheme("dark"))"));
}

TEST(DocsEmbedScheme, servesOnlyPlainFileNamesOfItsHost)
{
    EXPECT_EQ(embedFileName(QUrl(QStringLiteral("tarvo-docs://embed/embed.html?theme=dark"))), QStringLiteral("embed.html"));
    EXPECT_EQ(embedFileName(QUrl(QStringLiteral("tarvo-docs://embed/assets/app.js"))), QStringLiteral("app.js"));
    EXPECT_EQ(embedFileName(QUrl(QStringLiteral("tarvo-docs://other/embed.html"))), std::nullopt);
    EXPECT_EQ(embedFileName(QUrl(QStringLiteral("tarvo-docs://embed/"))), std::nullopt);
    // Only the last name counts, so a climb out of the folder asks for a file inside it.
    EXPECT_EQ(embedFileName(QUrl(QStringLiteral("tarvo-docs://embed/..%2Ficons%2Fx.svg"))), QStringLiteral("x.svg"));
    EXPECT_EQ(embedFileName(QUrl(QStringLiteral("tarvo-docs://embed/.hidden"))), std::nullopt);
    EXPECT_EQ(embedFileName(QUrl(QStringLiteral("https://embed/embed.html"))), std::nullopt);
    EXPECT_EQ(embedContentType(QStringLiteral("embed.html")), "text/html; charset=utf-8");
    EXPECT_EQ(embedContentType(QStringLiteral("app.js")), "text/javascript; charset=utf-8");
    EXPECT_EQ(embedContentType(QStringLiteral("a.css")), "text/css; charset=utf-8");
    EXPECT_EQ(embedContentType(QStringLiteral("APP.JS")), "application/octet-stream; charset=utf-8");
    EXPECT_EQ(embedContentType(QStringLiteral("logo.png")), "application/octet-stream; charset=utf-8");
    EXPECT_EQ(embedContentType(QStringLiteral("README")), "application/octet-stream; charset=utf-8");
}

TEST(DocEditorPeerColor, readsHexOrFallsBackToGrey)
{
    const std::vector<std::pair<const char*, std::uint32_t>> rows{
        {"#3b82f6", 0x3b82f6}, {"3B82F6", 0x3b82f6}, {"#3b82f6#", 0x3b82f6}, {"", 0x888888}, {"blue", 0x888888},
        {"fff", 0x000fff},     {"ff3b82f6", 0x3b82f6}, {"1ffffffff", 0x888888}, {"0ffffffff", 0xffffff}, {"-1", 0x888888},
    };
    for (const auto& [text, colour] : rows)
        EXPECT_EQ(peerColor(QLatin1String(text)), colour) << text;
}

TEST(DocEditorSyncLight, showsStateAndHelp)
{
    EXPECT_EQ(syncHelp(QStringLiteral("connecting"), false), QStringLiteral("Connecting"));
    EXPECT_EQ(syncHelp(QStringLiteral("connected"), true), QStringLiteral("Synced"));
    EXPECT_EQ(syncHelp(QStringLiteral("waiting for PEERS"), false), QStringLiteral("Waiting For Peers"));
    EXPECT_EQ(syncLight(QStringLiteral("connected"), false, false), SyncLight::waiting);
    EXPECT_EQ(syncLight(QStringLiteral("connected"), true, false), SyncLight::inStep);
    EXPECT_EQ(syncLight(QStringLiteral("connecting"), true, false), SyncLight::waiting);
    EXPECT_EQ(syncLight(QStringLiteral("connected"), true, true), SyncLight::failed);
}

} // namespace doceditorrules
