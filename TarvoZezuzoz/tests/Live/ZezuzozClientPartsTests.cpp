#include "ClientFixture.h"

#include <TarvoZezuzoz/Live/ZezuzozIcons.h>

#include <QFileInfo>

namespace livetest {
namespace {

namespace fake = tarvo::fake;

const std::string iconLink = "/icon/" + iconId;

Wire::Comment githubComment(std::string id, std::optional<std::string> anchor)
{
    Wire::Comment comment;
    comment.id = std::move(id);
    comment.author = "reviewer";
    comment.text = "Why?";
    comment.anchor = std::move(anchor);
    comment.source = "github";
    return comment;
}

class ClientParts : public ClientFixture {
protected:
    ClientParts() { factory.route("GET", iconLink, fake::Reply::bytes(200, redPng(), "image/png")); }

    // Brings the client live with a snapshot naming the factory's icon and waits until it shows.
    FakeSocket goLiveWithIcon()
    {
        Wire::ServerToClientSnapshot first = snapshot();
        first.icon = iconLink;
        FakeSocket socket = goLive(std::move(first));
        EXPECT_TRUE(waitUntil([&] { return !client().factoryIcon().icon().isNull(); }));
        return socket;
    }

    QString iconFolder() const { return *ZezuzozIcons::folder(folder("icons"), boost::urls::url(factory.baseUrl())); }

    int requestsTo(const std::string& method, const std::string& path) const
    {
        int count = 0;
        for (const auto& request : factory.requests())
            count += request.method == method && request.path == path;
        return count;
    }

    // Loads the review threads of t1 under `key` and waits until they are stored.
    void loadThreads(const std::string& key)
    {
        client().review().loadThreads("t1", key, false);
        ASSERT_TRUE(waitUntil([&] { return client().review().threads().contains("t1"); }));
    }
};

TEST_F(ClientParts, ASnapshotShowsTheFactorysIconAndTheSavedFactoryKeepsIt)
{
    goLiveWithIcon();
    EXPECT_EQ(client().factoryIcon().iconLink(), iconLink);
    EXPECT_EQ(client().factoryIcon().icon().pixelColor(0, 0), QColor(Qt::red));
    const std::string file = QDir(iconFolder()).filePath(QString::fromStdString(iconId)).toStdString();
    ASSERT_EQ(client().savedFactories().size(), 1u);
    EXPECT_EQ(client().savedFactories().front().icon, file);

    // Saving the factory again, as every snapshot does, keeps the icon it now has.
    client().setSavedFactories(client().savedFactories());
    EXPECT_EQ(SavedFactories::load(defaults).value_or(std::vector<SavedZezuzoz>{}).front().icon, file);
}

TEST_F(ClientParts, AnIconUpdateWithoutAnIconClearsIt)
{
    FakeSocket socket = goLiveWithIcon();
    deliver(socket, Wire::ServerToClientIconUpdated{std::nullopt}, [&] { return client().factoryIcon().icon().isNull(); });
    EXPECT_FALSE(client().factoryIcon().iconLink());
}

TEST_F(ClientParts, ACheckLogErrorEndsItsRequestQuietlyAndOtherErrorsBecomeTheNotice)
{
    FakeSocket socket = goLive();
    client().review().loadCheckLog({"t1", "lint"});
    deliver(socket, Wire::ServerToClientError{"No log for lint.", "checkLog:t1/lint"}, [&] {
        return std::holds_alternative<CheckLogFailed>(client().review().checkLogs().at("t1/lint"));
    });
    // An answer to a request already forgotten is just as quiet.
    deliver(socket, Wire::ServerToClientError{"No log for web.", "checkLog:t1/web"}, [] { return true; });
    deliver(socket, Wire::ServerToClientError{"The repo is gone.", std::nullopt}, [&] { return client().notice().has_value(); });
    EXPECT_EQ(client().notice(), "The repo is gone.");
    EXPECT_FALSE(client().review().checkLogs().contains("t1/web"));
}

TEST_F(ClientParts, ANewGitHubLineCommentReloadsLoadedThreadsUnderTheirKey)
{
    factory.route("GET", "/api/tasks/t1/threads", fake::Reply::json(200, "[]"));
    FakeSocket socket = goLive();
    loadThreads("k1");
    ASSERT_EQ(requestsTo("GET", "/api/tasks/t1/threads"), 1);

    Wire::Task updated = task("t1");
    updated.comments = {githubComment("c1", "Review summary")};
    deliver(socket, Wire::ServerToClientTaskUpdated{updated}, [&] { return client().feed().task("t1")->comments.size() == 1; });
    updated.comments.push_back(githubComment("c2", "src/a.cpp:L12"));
    deliver(socket, Wire::ServerToClientTaskUpdated{updated},
            [&] { return requestsTo("GET", "/api/tasks/t1/threads") == 2; });
    EXPECT_EQ(client().review().threads().at("t1").key, "k1");
}

TEST_F(ClientParts, SettingTheNameSendsItWithTheToken)
{
    factory.route("PUT", "/api/name", fake::Reply::json(200, "{}"));
    goLive();
    std::optional<ZezuzozAPI::Result<ZezuzozRequests::Empty>> result;
    client().requests().setName("Acme \"Works\"", [&](auto answer) { result = std::move(answer); });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(*result);
    ASSERT_EQ(requestsTo("PUT", "/api/name"), 1);
    for (const auto& request : factory.requests()) {
        if (request.path != "/api/name")
            continue;
        EXPECT_EQ(json(request.body), json(R"({"name":"Acme \"Works\""})"));
        EXPECT_EQ(request.header("Authorization"), "Bearer " + std::string(memberToken));
        EXPECT_EQ(request.header("Content-Type"), "application/json");
    }
}

TEST_F(ClientParts, SettingTheNameReportsTheFactorysRefusalAndNeedsASignIn)
{
    factory.route("PUT", "/api/name", fake::Reply::text(409, "The name is taken."));
    std::optional<ZezuzozAPI::Result<ZezuzozRequests::Empty>> signedOut;
    client().requests().setName("Acme", [&](auto answer) { signedOut = std::move(answer); });
    ASSERT_TRUE(waitUntil([&] { return signedOut.has_value(); }));
    ASSERT_FALSE(*signedOut);
    EXPECT_EQ(ZezuzozAPI::describe(signedOut->error()), "Not signed in.");

    goLive();
    std::optional<ZezuzozAPI::Result<ZezuzozRequests::Empty>> refused;
    client().requests().setName("Acme", [&](auto answer) { refused = std::move(answer); });
    ASSERT_TRUE(waitUntil([&] { return refused.has_value(); }));
    ASSERT_FALSE(*refused);
    EXPECT_EQ(ZezuzozAPI::describe(refused->error()), "The name is taken.");
}

TEST_F(ClientParts, SigningOutEmptiesEveryPartAndDeletesTheIcon)
{
    factory.route("GET", "/api/tasks/t1/threads", fake::Reply::json(200, "[]"));
    FakeSocket socket = goLiveWithIcon();
    loadThreads("k1");
    client().review().loadCheckLog({"t1", "build"});
    deliver(socket, Wire::ServerToClientMachineAgentLogin{"m1", {.agent = "claude"}},
            [&] { return !client().machines().agentLogins().empty(); });
    ASSERT_TRUE(QFileInfo::exists(iconFolder()));

    bool done = false;
    client().signOut([&](Keychain::Result<void>) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_TRUE(client().factoryIcon().icon().isNull());
    EXPECT_FALSE(client().factoryIcon().iconLink());
    EXPECT_FALSE(QFileInfo::exists(iconFolder()));
    EXPECT_TRUE(client().review().threads().empty());
    EXPECT_TRUE(client().review().checkLogs().empty());
    EXPECT_TRUE(client().machines().agentLogins().empty());
}

} // namespace
} // namespace livetest
