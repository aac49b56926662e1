#include <TarvoZezuzoz/Live/ZezuzozIcons.h>
#include <TarvoZezuzoz/tests/Live/LiveFixture.h>

#include <TarvoKit/Client/SavedZezuzoz.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace fake = tarvo::fake;
using namespace std::chrono_literals;

namespace {

const std::string firstId = "11111111-2222-4333-8444-555555555555";
const std::string secondId = "66666666-7777-4888-9999-aaaaaaaaaaaa";

std::string pngOf(QColor colour)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

struct FolderRow {
    const char* name;
    std::string server;
    std::optional<QString> folder;
};

TEST(ZezuzozIconsFolders, TheFolderNameIsOneSafePathSegment)
{
    const std::vector<FolderRow> rows = {
        {"host and port", "http://127.0.0.1:8080", QString("127.0.0.1:8080")},
        {"host alone", "https://factory.example.com/", QString("factory.example.com")},
        {"port named although default", "https://factory.example.com:443", QString("factory.example.com:443")},
        {"IPv6", "http://[::1]:9000", QString("[::1]:9000")},
        {"dot dot host", "http://../", std::nullopt},
        {"dot host", "http://./", std::nullopt},
        {"percent-encoded dots", "http://%2e%2e/", std::nullopt},
        {"percent-encoded slash", "http://a%2Fb/", std::nullopt},
        {"leading dot", "http://.hidden/", std::nullopt},
        {"no host", "file:///tmp/x", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const boost::urls::url server(row.server);
        EXPECT_EQ(ZezuzozIcons::folderName(server), row.folder);
        const auto folder = ZezuzozIcons::folder("/data/icons", server);
        if (row.folder) {
            ASSERT_TRUE(folder);
            EXPECT_EQ(QFileInfo(*folder).absolutePath(), "/data/icons");
        } else {
            EXPECT_FALSE(folder);
        }
    }
}

TEST(ZezuzozIconsLinks, OnlyASlashIconAndALowercaseUUIDMakeAnIconLink)
{
    const std::vector<std::pair<std::string, std::optional<std::string>>> rows = {
        {"/icon/" + firstId, firstId},
        {"/icon/11111111-2222-4333-8444-55555555555A", std::nullopt},
        {"https://f.example.com/icon/" + firstId, std::nullopt},
        {"x/icon/" + firstId, std::nullopt},
        {"/icon/" + firstId + "/", std::nullopt},
        {"/icon/" + firstId + ".png", std::nullopt},
        {"/icon/", std::nullopt},
    };
    for (const auto& [link, id] : rows)
        EXPECT_EQ(ZezuzozIcons::id(link), id) << link;
}

class ZezuzozIconTest : public LiveFixture {
protected:
    ZezuzozIconTest()
    {
        SavedFactories::store({SavedZezuzoz(boost::urls::url(factory.baseUrl()), "test-org", "Test",
                                            std::chrono::system_clock::time_point{})},
                              defaults);
    }

    std::optional<std::string> savedIcon() const
    {
        const auto saved = SavedFactories::load(defaults);
        return saved && !saved->empty() ? saved->front().icon : std::nullopt;
    }
    QString folder() const { return *ZezuzozIcons::folder(temporary.filePath("icons"), boost::urls::url(factory.baseUrl())); }
    QString fileOf(const std::string& id) const { return QDir(folder()).filePath(QString::fromStdString(id)); }
    // Shows the icon of that link and waits until it is the one shown.
    void showAndWait(const std::string& id)
    {
        icon.showIcon("/icon/" + id);
        EXPECT_TRUE(waitUntil([&] { return savedIcon() == fileOf(id).toStdString(); }));
    }
};

TEST_F(ZezuzozIconTest, ANewLinkIsDownloadedWithoutTheTokenStoredAndRemembered)
{
    factory.route("GET", "/icon/" + firstId, fake::Reply::bytes(200, pngOf(Qt::red), "image/png"));
    int changes = 0;
    QObject::connect(&icon, &ZezuzozIcon::iconChanged, &icon, [&changes] { ++changes; });
    showAndWait(firstId);
    EXPECT_EQ(icon.iconLink(), "/icon/" + firstId);
    ASSERT_FALSE(icon.icon().isNull());
    EXPECT_EQ(icon.icon().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(QFileInfo::exists(fileOf(firstId)));
    const auto received = receivedRequest(factory, "GET", "/icon/" + firstId);
    ASSERT_TRUE(received);
    EXPECT_FALSE(received->header("Authorization"));

    // The same link again reads the stored file.
    icon.showIcon("/icon/" + firstId);
    EXPECT_EQ(requestCount(factory, "GET", "/icon/" + firstId), 1);
}

TEST_F(ZezuzozIconTest, NoIconOrAnUnrecognisedLinkClearsTheIconTheFolderAndTheRememberedPath)
{
    factory.route("GET", "/icon/" + firstId, fake::Reply::bytes(200, pngOf(Qt::blue), "image/png"));
    const std::vector<std::pair<const char*, std::optional<std::string>>> rows = {
        {"no icon", std::nullopt},
        {"uppercase", "/icon/11111111-2222-4333-8444-55555555555A"},
        {"full address", factory.baseUrl() + "/icon/" + firstId},
        {"something after", "/icon/" + firstId + "?v=2"},
    };
    for (const auto& [name, link] : rows) {
        SCOPED_TRACE(name);
        showAndWait(firstId);
        ASSERT_FALSE(icon.icon().isNull());
        icon.showIcon(link);
        EXPECT_TRUE(icon.icon().isNull());
        EXPECT_EQ(icon.iconLink(), link);
        EXPECT_FALSE(QFileInfo::exists(folder()));
        EXPECT_EQ(savedIcon(), std::nullopt);
    }
}

TEST_F(ZezuzozIconTest, OnlyTheLatestLinkIsKeptWhenAnOlderDownloadAnswersLate)
{
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<bool> asked = false;
    const std::string slowIcon = pngOf(Qt::red);
    factory.route("GET", "/icon/" + firstId, [&](const fake::HttpRequest&) {
        asked = true;
        std::unique_lock lock(mutex);
        released.wait_for(lock, 10s, [&release] { return release; });
        return fake::Reply::bytes(200, slowIcon, "image/png");
    });
    factory.route("GET", "/icon/" + secondId, fake::Reply::bytes(200, pngOf(Qt::green), "image/png"));

    icon.showIcon("/icon/" + firstId);
    ASSERT_TRUE(waitUntil([&asked] { return asked.load(); }));
    icon.showIcon("/icon/" + secondId);
    {
        const std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    ASSERT_TRUE(waitUntil([&] { return savedIcon() == fileOf(secondId).toStdString(); }));
    ASSERT_TRUE(waitUntil([this] { return requestCount(factory, "GET", "/icon/" + firstId) == 1; }));
    ASSERT_TRUE(executorDrained());
    EXPECT_EQ(icon.icon().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_FALSE(QFileInfo::exists(fileOf(firstId)));
}

TEST_F(ZezuzozIconTest, ADownloadForAnOlderConnectionOrABrokenImageChangesNothing)
{
    factory.route("GET", "/icon/" + firstId, fake::Reply::bytes(200, pngOf(Qt::red), "image/png"));
    icon.showIcon("/icon/" + firstId);
    link.nextGeneration();
    ASSERT_TRUE(waitUntil([this] { return link.answered() == 1; }));
    ASSERT_TRUE(executorDrained());
    EXPECT_TRUE(icon.icon().isNull());
    EXPECT_EQ(savedIcon(), std::nullopt);

    factory.route("GET", "/icon/" + secondId, fake::Reply::bytes(200, "not an image", "image/png"));
    icon.showIcon("/icon/" + secondId);
    ASSERT_TRUE(waitUntil([this] { return link.answered() == 2; }));
    ASSERT_TRUE(executorDrained());
    EXPECT_TRUE(icon.icon().isNull());
    EXPECT_FALSE(QFileInfo::exists(fileOf(secondId)));
}

TEST_F(ZezuzozIconTest, TheRememberedIconShowsBeforeAnyConnectionAndOnlyForItsFactory)
{
    factory.route("GET", "/icon/" + firstId, fake::Reply::bytes(200, pngOf(Qt::red), "image/png"));
    showAndWait(firstId);
    icon.reset();
    EXPECT_TRUE(icon.icon().isNull());
    EXPECT_EQ(icon.iconLink(), std::nullopt);

    icon.showSavedIcon();
    ASSERT_FALSE(icon.icon().isNull());
    EXPECT_EQ(icon.icon().pixelColor(0, 0), QColor(Qt::red));

    link.signIn("http://127.0.0.1:1");
    icon.showSavedIcon();
    EXPECT_TRUE(icon.icon().isNull());
}

TEST_F(ZezuzozIconTest, SigningOutDeletesTheFactorysIconFolder)
{
    factory.route("GET", "/icon/" + firstId, fake::Reply::bytes(200, pngOf(Qt::red), "image/png"));
    showAndWait(firstId);
    ASSERT_TRUE(QFileInfo::exists(folder()));
    icon.forget(boost::urls::url(factory.baseUrl()));
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_TRUE(QFileInfo::exists(temporary.filePath("icons")));

    // A host that is no safe folder name removes nothing.
    icon.forget(boost::urls::url("http://../"));
    EXPECT_TRUE(QFileInfo::exists(temporary.filePath("icons")));
}

TEST_F(ZezuzozIconTest, IconsUpTo2MBAreUploadedAndLargerOnesRefusedWithoutARequest)
{
    factory.route("PUT", "/api/icon", fake::Reply::empty(204));
    const QByteArray largest(ZezuzozIcon::uploadLimit, 'i');
    const auto refused = awaitResult<ZezuzozAPI::Result<ZezuzozRequests::Empty>>(
        [&](auto done) { icon.upload(largest + "i", done); });
    EXPECT_EQ(failureText(refused), "The icon can be up to 2 MB.");
    EXPECT_EQ(requestCount(factory, "PUT", "/api/icon"), 0);

    const auto sent = awaitResult<ZezuzozAPI::Result<ZezuzozRequests::Empty>>([&](auto done) { icon.upload(largest, done); });
    ASSERT_TRUE(sent && *sent) << failureText(sent);
    const auto received = receivedRequest(factory, "PUT", "/api/icon");
    ASSERT_TRUE(received);
    EXPECT_EQ(received->body.size(), static_cast<std::size_t>(ZezuzozIcon::uploadLimit));
    EXPECT_TRUE(icon.icon().isNull());
}

}  // namespace
