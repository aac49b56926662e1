// People's photos fetched from a server on loopback over TLS: kept after the first fetch, refused
// when not https, too large, not a picture or failed, and never handed to an avatar that is gone.

#include <TarvoZezuzoz/Platform/AvatarPhotos.h>

#include <testing/FakeFactory.h>

#include <QBuffer>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using tarvo::fake::FakeFactory;
using tarvo::fake::Reply;

std::string png(QSize size)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

class AvatarPhotosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromPath(QString::fromStdString(factory.caCertificateFile())));
        photos.setTls(tls);
    }

    QUrl address(const char* path) const
    {
        QString text = QString::fromStdString(factory.baseUrl());
        text += QLatin1String(path);
        return QUrl(text);
    }

    int fetchesOf(const std::string& path) const
    {
        int count = 0;
        for (const auto& request : factory.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    FakeFactory factory{{.tls = true}};
    AvatarPhotos photos;
};

TEST_F(AvatarPhotosTest, APhotoIsFetchedOnceAndKept)
{
    factory.route("GET", "/ana.png", Reply::bytes(200, png({48, 48}), "image/png"));
    QObject avatar;
    std::vector<QSize> shown;
    photos.request(address("/ana.png"), &avatar, [&](const QImage& photo) { shown.push_back(photo.size()); });
    photos.request(address("/ana.png"), &avatar, [&](const QImage& photo) { shown.push_back(photo.size()); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 2; }, 10000)) << "both waiting avatars get the photo";
    EXPECT_EQ(shown.front(), QSize(48, 48));
    photos.request(address("/ana.png"), &avatar, [&](const QImage& photo) { shown.push_back(photo.size()); });
    EXPECT_EQ(shown.size(), 3u) << "a kept photo is handed over at once";
    EXPECT_EQ(fetchesOf("/ana.png"), 1);
}

// A page asks for its people's photos as it is made: the turn that makes it does not pay for the
// network.
TEST_F(AvatarPhotosTest, ADownloadStartsAfterTheTurnThatAsks)
{
    factory.route("GET", "/cy.png", Reply::bytes(200, png({24, 24}), "image/png"));
    QObject avatar;
    bool shown = false;
    photos.request(address("/cy.png"), &avatar, [&](const QImage&) { shown = true; });
    EXPECT_TRUE(photos.findChildren<QNetworkReply*>().empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown; }, 10000));
    EXPECT_EQ(fetchesOf("/cy.png"), 1);
}

TEST_F(AvatarPhotosTest, PhotosThatCannotBeShownAreRefused)
{
    factory.route("GET", "/huge-file.png", Reply::bytes(200, std::string(std::size_t(AvatarPhotos::maxBytes) + 4096, 'x'), "image/png"));
    factory.route("GET", "/huge-picture.png", Reply::bytes(200, png({AvatarPhotos::maxSide + 1, 8}), "image/png"));
    factory.route("GET", "/text.png", Reply::text(200, "hello"));
    factory.route("GET", "/missing.png", Reply::empty(404));
    struct Row {
        const char* name;
        const char* path;
    };
    const Row rows[] = {{"larger than the limit", "/huge-file.png"},
                        {"more pixels than an avatar needs", "/huge-picture.png"},
                        {"not a picture", "/text.png"},
                        {"not found", "/missing.png"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QSignalSpy failures(&photos, &AvatarPhotos::failed);
        QObject avatar;
        bool shown = false;
        photos.request(address(row.path), &avatar, [&](const QImage&) { shown = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return failures.count() == 1; }, 10000));
        EXPECT_FALSE(shown);
        EXPECT_TRUE(photos.hasFailed(address(row.path)));
        // A failed address is not asked again during the run.
        photos.request(address(row.path), &avatar, [&](const QImage&) { shown = true; });
        QCoreApplication::processEvents();
        EXPECT_EQ(fetchesOf(row.path), 1);
    }
}

TEST_F(AvatarPhotosTest, OnlyHttpsAddressesAreFetched)
{
    QObject avatar;
    bool shown = false;
    for (const char* text : {"http://127.0.0.1/ana.png", "file:///etc/passwd", "https:///no-host.png", "not an address"}) {
        const QUrl refused(QString::fromLatin1(text));
        EXPECT_FALSE(AvatarPhotos::acceptable(refused)) << text;
        photos.request(refused, &avatar, [&](const QImage&) { shown = true; });
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_TRUE(factory.requests().empty());
    EXPECT_TRUE(AvatarPhotos::acceptable(QUrl(QStringLiteral("https://github.com/ana.png?size=96"))));
}

TEST_F(AvatarPhotosTest, AnAvatarGoneBeforeThePhotoArrivesIsLeftAlone)
{
    factory.route("GET", "/bo.png", Reply::bytes(200, png({32, 32}), "image/png"));
    auto avatar = std::make_unique<QObject>();
    QObject stays;
    int calls = 0;
    bool arrived = false;
    photos.request(address("/bo.png"), avatar.get(), [&](const QImage&) { ++calls; });
    photos.request(address("/bo.png"), &stays, [&](const QImage&) { arrived = true; });
    avatar.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return arrived; }, 10000));
    EXPECT_EQ(calls, 0);
}

} // namespace
