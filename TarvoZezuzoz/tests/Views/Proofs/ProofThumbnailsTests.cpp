#include <TarvoZezuzoz/Views/Proofs/ProofThumbnails.h>
#include <TarvoZezuzoz/Views/Proofs/ScreenshotProof.h>
#include <TarvoZezuzoz/tests/Views/Proofs/ProofsFixture.h>

#include <QBuffer>

namespace prooftest {
namespace {

using tarvo::fake::Reply;

// The downloads of one sign-in, for the thumbnails asked for outside a client.
constexpr ProofThumbnails::Era era = 1;

QByteArray thumbnailPng(QSize size, QColor color)
{
    QImage made(size, QImage::Format_RGB32);
    made.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    made.save(&buffer, "PNG");
    return bytes;
}

// Hands the bytes back on a later turn of the event loop, as the factory does, and counts fetches.
struct ThumbnailSource {
    int fetches = 0;
    QByteArray bytes;

    ProofThumbnails::Fetch fetch()
    {
        return [this](std::function<void(ProofThumbnails::Fetched)> handBack) {
            ++fetches;
            QMetaObject::invokeMethod(qApp, [handBack, bytes = bytes] { handBack({bytes, {}}); }, Qt::QueuedConnection);
            return HTTPCall();
        };
    }
};

class ThumbnailsTest : public ProofsFixture {
protected:
    struct Asked {
        QImage image;
        QString problem;
        bool answered = false;
    };
    ProofThumbnails::Done into(Asked& asked)
    {
        return [&asked](const QImage& image, const QString& problem) {
            asked = {image, problem, true};
        };
    }
};

TEST_F(ThumbnailsTest, AProofShownTwiceAtOnceIsFetchedAndDecodedOnce)
{
    ProofThumbnails thumbnails;
    ThumbnailSource source{0, thumbnailPng({2000, 1000}, Qt::darkCyan)};
    QObject first;
    QObject second;
    Asked a;
    Asked b;
    thumbnails.ask(era, QStringLiteral("/a"), 1440, &first, source.fetch(), into(a));
    thumbnails.ask(era, QStringLiteral("/a"), 1440, &second, source.fetch(), into(b));
    ASSERT_TRUE(waitFor([&] { return a.answered && b.answered; }));
    EXPECT_EQ(source.fetches, 1);
    EXPECT_EQ(thumbnails.decodes(), 1);
    EXPECT_EQ(a.image.size(), QSize(1440, 720));
    EXPECT_EQ(b.image, a.image);
    Asked again;
    thumbnails.ask(era, QStringLiteral("/a"), 1440, &first, source.fetch(), into(again));
    EXPECT_TRUE(again.answered) << "a kept thumbnail answers at once";
    EXPECT_EQ(thumbnails.decodes(), 1);
}

TEST_F(ThumbnailsTest, KeptImagesStayWithinTheBudgetLeastRecentlyUsedFirstOut)
{
    // Each 200 by 100 image takes 80000 bytes: two fit, a third pushes out the oldest.
    ProofThumbnails thumbnails(170'000);
    QObject asker;
    for (const char* key : {"/one", "/two", "/three"}) {
        ThumbnailSource source{0, thumbnailPng({200, 100}, Qt::red)};
        Asked asked;
        thumbnails.ask(era, QString::fromLatin1(key), 1440, &asker, source.fetch(), into(asked));
        ASSERT_TRUE(waitFor([&asked] { return asked.answered; }));
        EXPECT_LE(thumbnails.keptBytes(), thumbnails.budget());
    }
    EXPECT_FALSE(thumbnails.kept(era, QStringLiteral("/one")));
    EXPECT_TRUE(thumbnails.kept(era, QStringLiteral("/two")));
    EXPECT_TRUE(thumbnails.kept(era, QStringLiteral("/three")));
}

TEST_F(ThumbnailsTest, AFailureIsNotKeptAndALeftFetchIsCancelledNotStuck)
{
    ProofThumbnails thumbnails;
    QObject asker;
    ThumbnailSource broken{0, QByteArray("not an image")};
    Asked failed;
    thumbnails.ask(era, QStringLiteral("/b"), 1440, &asker, broken.fetch(), into(failed));
    ASSERT_TRUE(waitFor([&failed] { return failed.answered; }));
    EXPECT_TRUE(failed.image.isNull());
    EXPECT_EQ(failed.problem, QStringLiteral("Not an image."));
    // Every asker of a fetch that never answers goes: the fetch is let go, and a later ask fetches
    // anew instead of waiting for it.
    auto gone = std::make_unique<QObject>();
    Asked never;
    thumbnails.ask(
        era, QStringLiteral("/c"), 1440, gone.get(), [](auto) { return HTTPCall(); }, into(never));
    gone.reset();
    ThumbnailSource fixed{0, thumbnailPng({10, 10}, Qt::blue)};
    Asked later;
    thumbnails.ask(era, QStringLiteral("/c"), 1440, &asker, fixed.fetch(), into(later));
    ASSERT_TRUE(waitFor([&later] { return later.answered; }));
    EXPECT_EQ(fixed.fetches, 1);
    EXPECT_FALSE(never.answered);
}

// An ask of a later era (another sign-in) meets neither a kept thumbnail nor a fetch under way of
// an earlier one, and lets the kept go; a late answer of the earlier era reaches its own asker only.
TEST_F(ThumbnailsTest, AnotherErasAskFetchesAnewAndKeepsNothingOfTheEarlier)
{
    ProofThumbnails thumbnails;
    QObject asker;
    ThumbnailSource before{0, thumbnailPng({200, 100}, Qt::red)};
    Asked kept;
    thumbnails.ask(era, QStringLiteral("/a"), 1440, &asker, before.fetch(), into(kept));
    ASSERT_TRUE(waitFor([&kept] { return kept.answered; }));
    std::function<void(ProofThumbnails::Fetched)> lateAnswer;
    Asked late;
    const ProofThumbnails::Fetch held = [&lateAnswer](auto handBack) {
        lateAnswer = std::move(handBack);
        return HTTPCall();
    };
    thumbnails.ask(era, QStringLiteral("/b"), 1440, &asker, held, into(late));

    ThumbnailSource after{0, thumbnailPng({300, 100}, Qt::blue)};
    for (const char* key : {"/a", "/b"}) {
        Asked now;
        thumbnails.ask(era + 1, QString::fromLatin1(key), 1440, &asker, after.fetch(), into(now));
        ASSERT_TRUE(waitFor([&now] { return now.answered; })) << key;
        EXPECT_EQ(now.image.size(), QSize(300, 100)) << key;
    }
    EXPECT_EQ(after.fetches, 2);
    EXPECT_EQ(thumbnails.keptBytes(), 2 * QImage(300, 100, QImage::Format_RGB32).sizeInBytes()) << "the earlier era's went";

    ASSERT_TRUE(lateAnswer);
    lateAnswer({thumbnailPng({50, 50}, Qt::green), {}});
    ASSERT_TRUE(waitFor([&late] { return late.answered; }));
    EXPECT_EQ(late.image.size(), QSize(50, 50));
    EXPECT_EQ(thumbnails.kept(era + 1, QStringLiteral("/b"))->size(), QSize(300, 100));
}

TEST_F(ThumbnailsTest, TwoScreenshotProofsOfOneAddressMakeOneRequest)
{
    goLiveWith();
    const std::string link = "/attachments/0a1b2c3d-0000-4000-8000-00000000beef/twice.png";
    factory.route("GET", link, Reply::bytes(200, thumbnailPng({800, 600}, Qt::darkGreen).toStdString(), "image/png"));
    const int decodesBefore = ProofThumbnails::shared().decodes();
    ScreenshotProof first(state(), "Twice", link);
    ScreenshotProof second(state(), "Twice", link);
    ASSERT_TRUE(waitFor([&] { return !first.thumbnail().isNull() && !second.thumbnail().isNull(); }));
    EXPECT_EQ(ProofThumbnails::shared().decodes() - decodesBefore, 1);
    const auto requests = factory.requests();
    EXPECT_EQ(std::ranges::count_if(requests, [&link](const auto& request) { return request.path == link; }), 1);
}

} // namespace
} // namespace prooftest
