#include <TarvoZezuzoz/Models/HoverCards/DemoClaim.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/Proofs/ProofLightboxView.h>
#include <TarvoZezuzoz/Views/Proofs/ProofVideoFiles.h>
#include <TarvoZezuzoz/Views/Proofs/VideoProbe.h>
#include <TarvoZezuzoz/Views/Proofs/VideoProof.h>
#include <TarvoZezuzoz/Views/Proofs/VideoSurface.h>
#include <TarvoZezuzoz/tests/Views/Proofs/ProofsFixture.h>
#include <TarvoZezuzoz/tests/Views/Proofs/TinyVideo.h>

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>

#include <sys/stat.h>

#include <cstring>

namespace prooftest {
namespace {

using tarvo::fake::Reply;

const std::string clipLink = "/attachments/0b1c2d3e-0000-4000-8000-00000000cafe/clip.avi";

// Recordings are kept under a cache folder of the test's own.
class VideoFixture : public ProofsFixture {
protected:
    void SetUp() override
    {
        ProofsFixture::SetUp();
        m_previousCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
    }
    void TearDown() override
    {
        qputenv("XDG_CACHE_HOME", m_previousCache);
        ProofsFixture::TearDown();
    }

    std::unique_ptr<VideoProof> proof(const std::string& path)
    {
        auto view = std::make_unique<VideoProof>(state(), "Sign-in flow recording", path);
        view->setPalette(Theme::palette(Scheme::light));
        view->resize(560, 420);
        view->show();
        return view;
    }

    static bool settles(VideoProof& view)
    {
        return waitFor([&view] { return view.phase() == VideoProof::Phase::ready || view.phase() == VideoProof::Phase::failed; });
    }

    // A recording of 30 frames of 160 by 90 at 10 a second: three seconds.
    std::unique_ptr<VideoProof> readyClip()
    {
        goLiveWith();
        factory.route("GET", clipLink, Reply::bytes(200, tinyvideo::avi({160, 90}, 30, 10), "video/x-msvideo"));
        auto view = proof(clipLink);
        if (!settles(*view))
            ADD_FAILURE() << "the recording never loaded";
        return view;
    }

    QTemporaryDir m_cache;
    QByteArray m_previousCache;
};

mode_t modeOf(const QString& path)
{
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

// A frame of `size` whose top-left quarter is white on blue, as a player hands it over.
QVideoFrame playerFrame(QSize size, QVideoFrame::RotationAngle angle, bool mirrored)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(QColor(0x30, 0x50, 0xC0));
    QPainter(&picture).fillRect(QRect(QPoint(0, 0), size / 2), Qt::white);
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_BGRA8888));
    frame.map(QVideoFrame::WriteOnly);
    for (int row = 0; row < size.height(); ++row)
        std::memcpy(frame.bits(0) + row * frame.bytesPerLine(0), picture.constScanLine(row), std::size_t(size.width()) * 4);
    frame.unmap();
    frame.setRotationAngle(angle);
    frame.setMirrored(mirrored);
    return frame;
}

// A recording made on a turned device shows upright, in its poster as when it plays: its frames
// carry their turn, and are turned (after mirroring, when they say so) exactly once.
TEST(VideoFrames, ShowUprightWhateverTheirTurn)
{
    struct Row {
        const char* name;
        QVideoFrame::RotationAngle angle;
        bool mirrored;
        QSize shown;
        QPoint white; // a point of the white quarter once upright
    };
    const std::vector<Row> rows{
        {"asRecorded", QVideoFrame::Rotation0, false, {40, 20}, {5, 5}},
        {"turnedAQuarter", QVideoFrame::Rotation90, false, {20, 40}, {15, 5}},
        {"upsideDown", QVideoFrame::Rotation180, false, {40, 20}, {35, 15}},
        {"turnedThreeQuarters", QVideoFrame::Rotation270, false, {20, 40}, {5, 35}},
        {"mirrored", QVideoFrame::Rotation0, true, {40, 20}, {35, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QVideoFrame frame = playerFrame({40, 20}, row.angle, row.mirrored);
        const std::optional<VideoProbe::Poster> poster = VideoProbe::posterOf(frame);
        VideoSurface surface;
        surface.sink()->setVideoFrame(frame);
        ASSERT_TRUE(poster);
        EXPECT_EQ(poster->natural.width, row.shown.width());
        EXPECT_EQ(poster->natural.height, row.shown.height());
        const QPoint opposite(row.shown.width() - 1 - row.white.x(), row.shown.height() - 1 - row.white.y());
        for (const QImage* shown : {&poster->image, &surface.frame()}) {
            if (shown->size() != row.shown) {
                ADD_FAILURE() << "shown " << shown->width() << "x" << shown->height();
                continue;
            }
            EXPECT_EQ(shown->pixelColor(row.white), QColor(Qt::white));
            EXPECT_NE(shown->pixelColor(opposite), QColor(Qt::white));
        }
    }
}

TEST_F(VideoFixture, LoadsIntoThePrivateFolderAndShowsItsPosterAndLength)
{
    auto view = readyClip();
    ASSERT_EQ(view->phase(), VideoProof::Phase::ready) << view->failure().value_or(QString()).toStdString();
    const auto request = factory.waitForRequest("GET", clipLink);
    ASSERT_TRUE(request) << request.error();
    EXPECT_EQ(request->bearer(), std::string(memberToken));
    EXPECT_EQ(view->duration(), "0:03");
    EXPECT_EQ(view->natural(), (VideoRules::Size{160, 90}));
    ASSERT_TRUE(view->poster());
    EXPECT_EQ(view->poster()->size(), QSize(160, 90));
    // The first frame's white quarter, top left.
    EXPECT_GT(qGray(view->poster()->pixel(10, 10)), 230);
    const QString folder = ProofVideoFiles::folder();
    EXPECT_TRUE(view->file().startsWith(folder + QStringLiteral("/0b1c2d3e-0000-4000-8000-00000000cafe/")));
    EXPECT_EQ(QFileInfo(view->file()).fileName(), QStringLiteral("clip.avi"));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(QFileInfo(view->file()).path()), 0700u);
    EXPECT_EQ(modeOf(view->file()), 0600u);
    EXPECT_TRUE(folder.startsWith(m_cache.path() + QLatin1Char('/'))) << "under the cache folder, never the shared temporary one";
    auto* picture = view->findChild<QWidget*>(QStringLiteral("video.picture"));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->isVisibleTo(view.get()));
    EXPECT_EQ(picture->maximumWidth(), 160);
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("ProofLoading"))->isVisibleTo(view.get()));
}

TEST_F(VideoFixture, PlaysInPlaceOpensTheLightboxWhereItStandsAndStopsWhenHidden)
{
    auto view = readyClip();
    ASSERT_EQ(view->phase(), VideoProof::Phase::ready);
    auto* picture = view->findChild<QWidget*>(QStringLiteral("video.picture"));
    QTest::mouseClick(picture, Qt::LeftButton, {}, picture->rect().center());
    EXPECT_EQ(view->phase(), VideoProof::Phase::playing);
    ASSERT_TRUE(waitFor([&view] { return view->playing() && view->position() > 0.3; })) << "position " << view->position();
    QTest::mouseClick(view->findChild<QAbstractButton*>(QStringLiteral("video.expand")), Qt::LeftButton);
    ASSERT_TRUE(state().lightbox());
    const auto& shown = std::get<ProofLightbox::Video>(state().lightbox()->proof);
    EXPECT_EQ(shown.url, QUrl::fromLocalFile(view->file()));
    EXPECT_EQ(shown.caption, "Sign-in flow recording");
    EXPECT_EQ(shown.size, QSizeF(160, 90));
    EXPECT_GT(shown.at, 0.3);
    EXPECT_DOUBLE_EQ(shown.at, view->position());
    EXPECT_FALSE(view->playing()) << "the proof pauses while the lightbox plays";
    auto* surface = view->findChild<QWidget*>(QStringLiteral("video.player"));
    ASSERT_NE(surface, nullptr);
    QTest::mouseClick(surface, Qt::LeftButton, {}, surface->rect().center());
    EXPECT_TRUE(waitFor([&view] { return view->playing(); })) << "a click on the picture plays on";
    view->hide();
    EXPECT_EQ(view->phase(), VideoProof::Phase::ready);
    EXPECT_EQ(view->position(), 0);
}

TEST_F(VideoFixture, ExpandingBeforePlaybackStartsTheLightboxFromTheBeginning)
{
    auto view = readyClip();
    view->expand();
    ASSERT_TRUE(state().lightbox());
    EXPECT_EQ(std::get<ProofLightbox::Video>(state().lightbox()->proof).at, 0);
}

TEST_F(VideoFixture, TheDemoPlaysAndOpensOnlyALoadedRecording)
{
    auto view = readyClip();
    // The step hears whether a recording answered.
    const auto answered = [this](const QString& word) {
        const QVariant claim = DemoClaim::fresh();
        state().script().post("ProofLightboxView.demoOpen", word, {{QLatin1String(DemoClaim::detailKey), claim}});
        return DemoClaim::of(claim)->taken;
    };
    EXPECT_FALSE(answered(QStringLiteral("image")));
    EXPECT_FALSE(state().lightbox());
    state().script().post(VideoProof::demoPlay);
    EXPECT_EQ(view->phase(), VideoProof::Phase::playing);
    EXPECT_TRUE(answered(QStringLiteral("video")));
    EXPECT_TRUE(state().lightbox());
}

TEST_F(VideoFixture, TwoProofsOfOneRecordingShareOneCopyWrittenOnce)
{
    auto first = readyClip();
    const QFileInfo written(first->file());
    const QDateTime at = written.lastModified();
    const auto inode = written.metadataChangeTime();
    auto second = proof(clipLink);
    ASSERT_TRUE(settles(*second));
    EXPECT_EQ(second->file(), first->file());
    EXPECT_EQ(QFileInfo(second->file()).lastModified(), at);
    EXPECT_EQ(QFileInfo(second->file()).metadataChangeTime(), inode);
}

struct VideoFailureRow {
    const char* name;
    std::string path;
    std::optional<Reply> reply;
    bool live;
    QString shown;
};

TEST_F(VideoFixture, EachFailureSaysWhyAndNothingIsKept)
{
    const std::string missing = "/attachments/0b1c2d3e-0000-4000-8000-0000000000aa/gone.mp4";
    const std::string broken = "/attachments/0b1c2d3e-0000-4000-8000-0000000000bb/broken.mp4";
    const std::vector<VideoFailureRow> rows = {
        {"signed out", clipLink, std::nullopt, false, QStringLiteral("Not signed in.")},
        {"not an attachment", "/etc/passwd", std::nullopt, true, QStringLiteral("Not an attachment.")},
        {"gone", missing, Reply::text(404, "no"), true, QStringLiteral("It isn't there anymore.")},
        {"server error", broken, Reply::text(500, "no"), true, QStringLiteral("The server answered 500.")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.live && !client().isSignedIn())
            goLiveWith();
        if (row.reply)
            factory.route("GET", row.path, *row.reply);
        auto view = proof(row.path);
        ASSERT_TRUE(settles(*view));
        EXPECT_EQ(view->failure(), row.shown);
        EXPECT_EQ(shownTexts(*view, QStringLiteral("proofLoading.text")), QStringList{QStringLiteral("Couldn't load the proof: ") + row.shown});
        EXPECT_TRUE(view->file().isEmpty());
    }
    EXPECT_TRUE(QDir(ProofVideoFiles::folder()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(VideoFixture, AnotherUsersLinkInTheFolderIsRefusedAndOldCopiesGo)
{
    const QString root = ProofVideoFiles::folder();
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QDir().mkpath(root));
    ASSERT_TRUE(QFile::link(elsewhere.path(), QDir(root).filePath(QStringLiteral("0b1c2d3e-0000-4000-8000-0000000000cc"))));
    const ProofVideoFiles::Kept refused = ProofVideoFiles::keep(root, "0b1c2d3e-0000-4000-8000-0000000000cc", "x.mp4", "bytes");
    EXPECT_TRUE(refused.file.isEmpty());
    EXPECT_FALSE(refused.problem.isEmpty());
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    const ProofVideoFiles::Kept old = ProofVideoFiles::keep(root, "0b1c2d3e-0000-4000-8000-0000000000dd", "run.sh", "echo");
    ASSERT_FALSE(old.file.isEmpty()) << old.problem.toStdString();
    EXPECT_TRUE(old.file.endsWith(QStringLiteral("run.sh.video")));
    const ProofVideoFiles::Kept recent = ProofVideoFiles::keep(root, "0b1c2d3e-0000-4000-8000-0000000000ee", "new.mp4", "new");
    QFile aged(old.file);
    ASSERT_TRUE(aged.open(QIODevice::ReadWrite));
    ASSERT_TRUE(aged.setFileTime(QDateTime::currentDateTimeUtc().addDays(-8), QFileDevice::FileModificationTime));
    aged.close();
    ProofVideoFiles::prune(root, ProofVideoFiles::keptFor);
    EXPECT_FALSE(QFileInfo::exists(old.file));
    EXPECT_TRUE(QFileInfo::exists(recent.file));
}

class VideoLightbox : public VideoFixture {
protected:
    ProofLightboxView& open(ProofLightbox::Video video)
    {
        m_view = std::make_unique<ProofLightboxView>(state(), ProofLightbox{std::move(video)});
        m_view->resize(1000, 700);
        m_view->show();
        settle();
        return *m_view;
    }

    std::unique_ptr<ProofLightboxView> m_view;
};

TEST_F(VideoLightbox, PlaysTheKeptCopyFromWhereItWasOpenedWithoutZoom)
{
    auto proofView = readyClip();
    ProofLightboxView& view = open({QUrl::fromLocalFile(proofView->file()), proofView->poster(), QSizeF(160, 90), "Sign-in flow", 1.5});
    ASSERT_TRUE(waitFor([&view] { return view.videoPlaying() && view.videoPosition() >= 1.5; })) << "position " << view.videoPosition();
    ASSERT_NE(view.videoFrame(), nullptr);
    ASSERT_TRUE(waitFor([&view] { return !view.videoFrame()->frame().isNull(); }));
    EXPECT_EQ(view.videoFrame()->frame().size(), QSize(160, 90));
    // 160 by 90 in the room is enlarged at most twice.
    EXPECT_EQ(view.videoFrame()->size(), QSize(320, 180));
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("lightbox.zoomIn"))->isVisibleTo(&view));
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("lightbox.percent"))->isVisibleTo(&view));
    QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.zoomView().zoom, 1);
    QTest::mouseClick(view.videoFrame(), Qt::LeftButton, {}, view.videoFrame()->rect().center());
    EXPECT_TRUE(waitFor([&view] { return !view.videoPlaying(); }));
    QTest::keyClick(&view, Qt::Key_Space);
    EXPECT_TRUE(waitFor([&view] { return view.videoPlaying(); }));
    state().showLightbox(ProofLightbox{ProofLightbox::Image{QImage(4, 4, QImage::Format_RGB32), "x", std::nullopt}});
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_FALSE(state().lightbox());
}

TEST_F(VideoLightbox, NeverHandsTheComputersOtherFilesOrARemoteAddressToThePlayer)
{
    QTemporaryDir outside;
    const QString stray = QDir(outside.path()).filePath(QStringLiteral("clip.avi"));
    QFile file(stray);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(tinyvideo::avi({16, 16}, 2, 2)));
    file.close();
    for (const QUrl& address : {QUrl(QStringLiteral("https://example.com/clip.mp4")), QUrl::fromLocalFile(stray)}) {
        SCOPED_TRACE(address.toString().toStdString());
        ProofLightboxView& view = open({address, std::nullopt, std::nullopt, "Recording", 0});
        EXPECT_EQ(view.videoFrame(), nullptr);
        EXPECT_EQ(view.loading().failed(), QStringLiteral("Only a recording this app downloaded plays here."));
        EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("lightbox.retry"))->isVisibleTo(&view));
        EXPECT_EQ(view.findChild<QWidget*>(QStringLiteral("lightbox.open")), nullptr) << "nothing to hand to an outside player";
    }
}

// Only the kept copy goes to an outside player, after a pause, and only when its name is of a kind
// players take; any other is shown in the file manager. The lightbox stays open either way.
TEST_F(VideoLightbox, HandsItsKeptCopyToAnOutsidePlayerOnlyAsARecording)
{
    goLiveWith();
    struct Row {
        const char* name;
        std::string link;
        bool opened;
    };
    const std::vector<Row> rows{
        {"mp4", "/attachments/0b1c2d3e-0000-4000-8000-00000000beef/clip.mp4", true},
        {"avi", clipLink, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        factory.route("GET", row.link, Reply::bytes(200, tinyvideo::avi({160, 90}, 30, 10), "video/mp4"));
        auto proofView = proof(row.link);
        ASSERT_TRUE(settles(*proofView));
        ASSERT_FALSE(proofView->file().isEmpty()) << proofView->failure().value_or(QString()).toStdString();
        ProofLightboxView& view = open({QUrl::fromLocalFile(proofView->file()), proofView->poster(), QSizeF(160, 90), "Sign-in flow", 0});
        auto* button = view.findChild<QAbstractButton*>(QStringLiteral("lightbox.open"));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisibleTo(&view));
        EXPECT_EQ(button->text(), QStringLiteral("Open in Video Player"));
        opener.opened.clear();
        opener.revealed.clear();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(view.videoPlaying());
        const std::vector<QString> kept{proofView->file()};
        EXPECT_EQ(opener.opened, row.opened ? kept : std::vector<QString>{});
        EXPECT_EQ(opener.revealed, row.opened ? std::vector<QString>{} : kept);
        EXPECT_TRUE(view.isVisible());
    }
}

TEST_F(VideoFixture, Renders)
{
    auto view = readyClip();
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("proofs-video"), [this] {
        auto shown = proof(clipLink);
        settles(*shown);
        shown->resize(560, shown->sizeHint().height());
        settle();
        return shown;
    }));
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("proofs-lightbox-video"), [this, &view] {
        auto lightbox = std::make_unique<ProofLightboxView>(
            state(), ProofLightbox{ProofLightbox::Video{QUrl::fromLocalFile(view->file()), view->poster(), QSizeF(160, 90), "Sign-in flow", 0}});
        lightbox->resize(1000, 700);
        lightbox->show();
        waitFor([&lightbox] { return lightbox->videoPlaying() && lightbox->videoPosition() > 0.2; });
        return lightbox;
    }));
}

} // namespace
} // namespace prooftest
