#include "AttachmentsFixture.h"

#include <TarvoZezuzoz/Components/Text/AttachmentChip.h>
#include <TarvoZezuzoz/Components/Text/LinkedImage.h>

#include <QAbstractButton>
#include <QVBoxLayout>

namespace attachtest {
namespace {

using tarvo::fake::Reply;

class LinkedImageTest : public AttachmentsFixture {
protected:
    std::unique_ptr<LinkedImage> image(const QString& path, bool thumbnail = false, bool withClient = true)
    {
        auto view = std::make_unique<LinkedImage>(QStringLiteral("shot"), path, thumbnail, withClient ? &client().attachments() : nullptr);
        view->show();
        return view;
    }

    static bool settles(LinkedImage& view)
    {
        return waitUntil([&view] { return !view.picture().isNull() || view.failure().has_value(); });
    }
};

TEST_F(LinkedImageTest, AFactoryAttachmentLoadsAtOnceWithTheMembersToken)
{
    signIn();
    factory.route("GET", attachmentLink("shot.png"), Reply::bytes(200, pngOfSize({400, 300}), "image/png"));
    auto view = image(QString::fromStdString(attachmentLink("shot.png")));
    ASSERT_TRUE(settles(*view));
    EXPECT_EQ(view->picture().size(), QSize(400, 300));
    const auto request = factory.waitForRequest("GET", attachmentLink("shot.png"));
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(request->bearer(), std::string(memberToken));
}

TEST_F(LinkedImageTest, AnEncodedAttachmentLinkNamesTheFactorysFile)
{
    signIn();
    factory.route("GET", attachmentLink("café.png"), Reply::bytes(200, pngOfSize({10, 10}), "image/png"));
    auto view = image(QStringLiteral("/attachments/%1/caf%C3%A9.png").arg(QString::fromStdString(attachmentId)));
    ASSERT_TRUE(settles(*view));
    EXPECT_FALSE(view->picture().isNull()) << view->statusText().toStdString();
}

struct FailureRow {
    const char* name;
    std::string served;
    std::string expected;
};

TEST_F(LinkedImageTest, AttachmentsThatCannotShowSayWhy)
{
    signIn();
    // The header of a picture of 8000 by 6000 pixels: refused from its size alone.
    const std::string hugeHeader = "P6\n8000 6000\n255\n" + std::string(64, '\0');
    const std::vector<FailureRow> rows = {
        {"not-image.png", "plain text, not a picture", "shot: Not an image."},
        {"huge.ppm", hugeHeader, "shot: It's too large to show."},
        {"big.png", std::string(LinkedImage::maxBytes + 1, 'x'), "shot: It's over 20 MB."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        factory.route("GET", attachmentLink(row.name), Reply::bytes(200, row.served));
        auto view = image(QString::fromStdString(attachmentLink(row.name)));
        ASSERT_TRUE(settles(*view));
        EXPECT_TRUE(view->picture().isNull());
        EXPECT_EQ(view->statusText().toStdString(), row.expected);
    }
    factory.route("GET", attachmentLink("gone.png"), Reply::empty(404));
    auto gone = image(QString::fromStdString(attachmentLink("gone.png")));
    ASSERT_TRUE(settles(*gone));
    EXPECT_EQ(gone->statusText(), QStringLiteral("shot: It isn't there anymore."));
}

TEST_F(LinkedImageTest, AnAttachmentWithoutAClientIsNotSignedIn)
{
    auto view = image(QString::fromStdString(attachmentLink("shot.png")), false, false);
    EXPECT_EQ(view->statusText(), QStringLiteral("shot: Not signed in."));
}

struct SchemeRow {
    const char* name;
    QString path;
    QString expected;
};

TEST_F(LinkedImageTest, OnlyHttpsAndAttachmentsEverLoad)
{
    const std::vector<SchemeRow> rows = {
        {"http", QStringLiteral("http://example.com/a.png"), QStringLiteral("shot: Can't show this image.")},
        {"file", QStringLiteral("file:///etc/hostname"), QStringLiteral("shot: Can't show this image.")},
        {"relative outside attachments", QStringLiteral("images/a.png"), QStringLiteral("shot: Can't show this image.")},
        {"script", QStringLiteral("javascript:alert(1)"), QStringLiteral("shot: Can't show this image.")},
        {"upload placeholder", QString(), QStringLiteral("shot")},
        {"marked upload placeholder", QStringLiteral("#uploading-1f2e"), QStringLiteral("shot")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto view = image(row.path);
        EXPECT_EQ(view->statusText(), row.expected);
        EXPECT_FALSE(view->waitsForPermission());
        EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("LinkedImageLoad"))->isVisibleTo(view.get()));
    }
    EXPECT_TRUE(factory.requests().empty());
}

TEST_F(LinkedImageTest, AWebPictureLoadsOnlyWhenThePersonAsksAndCarriesNoToken)
{
    signIn();
    webHost.route("GET", "/pic.png", Reply::bytes(200, pngOfSize({120, 80}), "image/png"));
    auto view = image(webAddress("/pic.png"));
    EXPECT_TRUE(view->waitsForPermission());
    EXPECT_EQ(view->statusText(), QStringLiteral("shot (from 127.0.0.1)"));
    auto* load = view->findChild<QAbstractButton*>(QStringLiteral("LinkedImageLoad"));
    ASSERT_TRUE(load);
    EXPECT_TRUE(load->isVisibleTo(view.get()));
    QCoreApplication::processEvents();
    EXPECT_EQ(requestsTo(webHost, "/pic.png"), 0);

    load->click();
    ASSERT_TRUE(settles(*view));
    EXPECT_EQ(view->picture().size(), QSize(120, 80));
    const auto request = webHost.waitForRequest("GET", "/pic.png");
    ASSERT_TRUE(request) << request.error();
    EXPECT_FALSE(request->header("Authorization").has_value());
    EXPECT_FALSE(request->header("Cookie").has_value());
}

TEST_F(LinkedImageTest, AWebDownloadPastTheLimitStops)
{
    webHost.route("GET", "/big.png", Reply::bytes(200, std::string(LinkedImage::maxBytes + 1, 'x'), "image/png"));
    auto view = image(webAddress("/big.png"));
    view->loadFromWeb();
    ASSERT_TRUE(settles(*view));
    EXPECT_EQ(view->statusText(), QStringLiteral("shot: It's over 20 MB."));
}

TEST_F(LinkedImageTest, PicturesKeepTheirWidthUpTo720AndThumbnailsTheirHeightUpTo140)
{
    struct Row {
        const char* name;
        QSize picture;
        bool thumbnail;
        int width;
        QSize expected;
    };
    const std::vector<Row> rows = {
        {"narrow", {400, 200}, false, 900, {400, 200}},
        {"wide", {2000, 1000}, false, 900, {720, 360}},
        {"wide in a narrow room", {2000, 1000}, false, 500, {500, 250}},
        {"thumbnail of a tall one", {300, 600}, true, 900, {70, 140}},
        {"thumbnail of a small one", {50, 40}, true, 900, {50, 40}},
    };
    signIn();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string name = std::string("size-") + std::to_string(row.picture.width()) + "x" +
                                 std::to_string(row.picture.height()) + ".png";
        factory.route("GET", attachmentLink(name), Reply::bytes(200, pngOfSize(row.picture), "image/png"));
        auto view = image(QString::fromStdString(attachmentLink(name)), row.thumbnail);
        ASSERT_TRUE(settles(*view));
        EXPECT_EQ(QSize(std::min(row.width, row.expected.width()), view->heightForWidth(row.width)), row.expected);
    }
}

class AttachmentChipTest : public AttachmentsFixture {};

TEST_F(AttachmentChipTest, AClickOpensSafeKindsAndOnlyRevealsOthers)
{
    signIn();
    struct Row {
        std::string name;
        bool opened;
    };
    const std::vector<Row> rows = {{"report.pdf", true}, {"notes.txt", true}, {"launch.desktop", false}, {"run.sh", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        factory.route("GET", attachmentLink(row.name), Reply::bytes(200, "content"));
        opener.opened.clear();
        opener.revealed.clear();
        AttachmentChip chip(QString::fromStdString(row.name), QString::fromStdString(attachmentLink(row.name)), &client().attachments());
        EXPECT_EQ(chip.toolTip().toStdString(), "Open " + row.name);
        chip.show();
        QTest::mouseClick(&chip, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([this] { return !opener.opened.empty() || !opener.revealed.empty(); }));
        EXPECT_EQ(opener.opened.size(), row.opened ? 1U : 0U);
        EXPECT_EQ(opener.revealed.size(), row.opened ? 0U : 1U);
    }
}

TEST_F(AttachmentChipTest, AClickWithoutAClientDoesNothing)
{
    AttachmentChip chip(QStringLiteral("report.pdf"), QString::fromStdString(attachmentLink("report.pdf")), nullptr);
    chip.show();
    QTest::mouseClick(&chip, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_TRUE(opener.revealed.empty());
    EXPECT_TRUE(factory.requests().empty());
}

TEST_F(AttachmentChipTest, ChipsAndPicturesRenderInBothSchemes)
{
    signIn();
    factory.route("GET", attachmentLink("shot.png"), Reply::bytes(200, pngOfSize({360, 120}), "image/png"));
    std::vector<std::unique_ptr<LinkedImage>> kept;
    const bool written = renderBothSchemes(QStringLiteral("attachment-views"), [&] {
        auto panel = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(panel.get());
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(10);
        auto* picture = new LinkedImage(QStringLiteral("shot"), QString::fromStdString(attachmentLink("shot.png")), false, &client().attachments());
        column->addWidget(picture);
        column->addWidget(new LinkedImage(QStringLiteral("Uploading log.txt\u2026"), QString(), false, &client().attachments()));
        column->addWidget(new LinkedImage(QStringLiteral("diagram"), QStringLiteral("http://example.com/d.png"), false, &client().attachments()));
        column->addWidget(new LinkedImage(QStringLiteral("chart"), webAddress("/chart.png"), false, &client().attachments()));
        column->addWidget(new AttachmentChip(QStringLiteral("build-log.txt"), QString::fromStdString(attachmentLink("build-log.txt")), &client().attachments()));
        panel->resize(520, 360);
        panel->show();
        EXPECT_TRUE(waitUntil([picture] { return !picture->picture().isNull(); }));
        return panel;
    });
    EXPECT_TRUE(written);
}

}  // namespace
}  // namespace attachtest
