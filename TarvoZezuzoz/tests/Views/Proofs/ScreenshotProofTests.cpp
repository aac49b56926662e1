#include <TarvoZezuzoz/Live/ZezuzozAttachments.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Proofs/ProofThumbnails.h>
#include <TarvoZezuzoz/Views/Proofs/ScreenshotProof.h>
#include <TarvoZezuzoz/Views/Proofs/ShownCopies.h>
#include <TarvoZezuzoz/tests/Support/DrawnTexts.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/tests/Views/Proofs/ProofsFixture.h>

#include <QAccessible>
#include <QBuffer>
#include <QPainter>
#include <QScrollArea>
#include <QSemaphore>
#include <QThreadPool>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <future>
#include <memory>
#include <functional>
#include <string>
#include <vector>

namespace prooftest {
namespace {

using tarvo::fake::Reply;

constexpr QRgb cornerColor = 0xFFE9B04A;
constexpr QRgb restColor = 0xFF3A5FCD;

std::string encoded(const QImage& image, const char* format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// Blue, with its top-left quarter orange: where each colour lands shows where and how large the
// picture is drawn.
std::string quarteredPng(QSize size)
{
    QImage made(size, QImage::Format_RGB32);
    made.fill(restColor);
    QPainter painter(&made);
    painter.fillRect(QRect(QPoint(0, 0), size / 2), QColor::fromRgb(cornerColor));
    painter.end();
    return encoded(made);
}

// Black and white columns a pixel wide: halved smoothly they turn grey, halved by picking pixels
// they stay one of the two.
std::string stripedPng(QSize size)
{
    QImage made(size, QImage::Format_RGB32);
    for (int x = 0; x < size.width(); ++x)
        for (int y = 0; y < size.height(); ++y)
            made.setPixel(x, y, x % 2 ? 0xFFFFFFFF : 0xFF000000);
    return encoded(made);
}

// The header of a picture of 9000 by 6000 pixels: refused from its size alone, with a sentence
// long enough to wrap.
const std::string oversized = "P6\n9000 6000\n255\n" + std::string(64, '\0');

bool near(QRgb pixel, QColor color, int tolerance)
{
    return std::abs(qRed(pixel) - color.red()) <= tolerance && std::abs(qGreen(pixel) - color.green()) <= tolerance &&
           std::abs(qBlue(pixel) - color.blue()) <= tolerance;
}

// Whether some pixel of `area` is drawn in about that colour.
bool holdsColor(const QImage& image, QRect area, QColor color)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (near(image.pixel(x, y), color, 24))
                return true;
    return false;
}

QString accessible(QWidget& widget, QAccessible::Text which)
{
    return QAccessible::queryAccessibleInterface(&widget)->text(which);
}

std::string attachment(const char* id, const char* name)
{
    return std::string("/attachments/0a1b2c3d-0000-4000-8000-") + id + "/" + name;
}

class ScreenshotLook : public ProofsFixture {
protected:
    // A proof whose fetch is under way and never answers: another asker of its address holds it.
    std::unique_ptr<ScreenshotProof> loadingProof(const std::string& path, const std::string& caption = "Login page")
    {
        ProofThumbnails::shared().ask(
            state().factory().attachments().era(), QString::fromStdString(path), ProofImages::thumbnailWidth, &m_holder,
            [](std::function<void(ProofThumbnails::Fetched)>) { return HTTPCall(); },
            [](const QImage&, const QString&) {});
        return std::make_unique<ScreenshotProof>(state(), caption, path);
    }

    static bool settles(ScreenshotProof& view)
    {
        return waitFor([&view] { return !view.thumbnail().isNull() || view.failure().has_value(); });
    }

    QObject m_holder;
};

struct LookRow {
    const char* name;
    const char* id;
    // What the factory answers; none leaves the fetch under way.
    std::optional<std::string> bytes;
    std::string caption;
    int width;
    QString line;
    QString description;
    QSize picture;
    bool captionCut;
};

// Each state drawn in both schemes, checked by what a person reads off it: the picture's pixels at
// its place and size, the status line and the caption in the scheme's muted colour, a failure
// wrapped within the width above the caption, a caption too long cut with an ellipsis.
// A screenshot's detail: blocks of colour under text-fine lines a pixel apart, and, with `alpha`,
// fading out towards the right. Picking pixels leaves the lines' black and white; smoothing averages
// them.
QImage detailed(QSize size, bool alpha)
{
    QImage made(size, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const QColor block = QColor::fromHsv((y / 20 * 11 + x / 20 * 7) % 360, 80 + y % 120, 200 - x % 50);
            const int line = (x + y) % 2 ? 255 : 0;
            made.setPixel(x, y, qRgba(line, block.green(), (block.blue() + line) / 2, alpha ? 255 - 200 * x / size.width() : 255));
        }
    return made;
}

// The mean difference of two pictures of one size, over every channel of every pixel.
double meanDifference(const QImage& one, const QImage& other)
{
    const QImage a = one.convertToFormat(QImage::Format_ARGB32);
    const QImage b = other.convertToFormat(QImage::Format_ARGB32);
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    return total / (4.0 * a.width() * a.height());
}

struct ScaleRow {
    const char* name;
    QSize from;
    QSize to;
    bool alpha;
};

TEST(ProofImages, ScalesAsSmoothlyAsQtDoes)
{
    const ScaleRow rows[] = {
        {"a little smaller", {1600, 1000}, {1440, 900}, false},
        {"halved", {1440, 900}, {720, 450}, false},
        {"past halving twice", {3200, 2000}, {720, 450}, false},
        {"not in proportion", {1000, 1000}, {333, 120}, false},
        {"with see-through pixels", {800, 500}, {300, 187}, true},
        {"at its own size", {640, 400}, {640, 400}, false},
    };
    for (const ScaleRow& row : rows) {
        SCOPED_TRACE(row.name);
        const QImage picture = detailed(row.from, row.alpha);
        const QImage ours = ProofImages::scaled(picture, row.to);
        ASSERT_EQ(ours.size(), row.to);
        EXPECT_EQ(ours.hasAlphaChannel(), row.alpha);
        // Picking pixels instead differs by 38 to 48 here.
        EXPECT_LT(meanDifference(ours, picture.scaled(row.to, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)), 4.0);
    }
    EXPECT_TRUE(ProofImages::scaled(QImage(), {10, 10}).isNull());
    EXPECT_TRUE(ProofImages::scaled(detailed({40, 40}, false), {0, 10}).isNull());
}

struct DecodeRow {
    const char* format;
    QSize picture;
    QSize thumbnail;
};

// A JPEG whose sides divide by 2, 4 or 8 is decoded straight at that fraction by its reader; any
// other picture is decoded whole and then scaled. None is ever made larger.
const DecodeRow decodeRows[] = {
    {"PNG", {1600, 1000}, {1440, 900}},
    {"JPEG", {1600, 1000}, {1440, 900}},
    {"JPEG", {2880, 1800}, {1440, 900}},
    {"JPEG", {3001, 1999}, {1440, 959}},
    {"PNG", {800, 500}, {800, 500}},
    {"JPEG", {800, 500}, {800, 500}},
};

std::string named(const DecodeRow& row)
{
    return std::string(row.format) + " " + std::to_string(row.picture.width()) + "x" + std::to_string(row.picture.height());
}

QByteArray encodedPicture(const DecodeRow& row)
{
    return QByteArray::fromStdString(encoded(detailed(row.picture, false), row.format));
}

TEST(ProofImages, ADecodedThumbnailIsAtMostTheWidthAsked)
{
    for (const DecodeRow& row : decodeRows) {
        SCOPED_TRACE(named(row));
        const ProofImages::Decoded decoded = ProofImages::decode(encodedPicture(row), 1440);
        EXPECT_TRUE(decoded.problem.isEmpty()) << decoded.problem.toStdString();
        EXPECT_EQ(decoded.image.size(), row.thumbnail);
    }
}

// Holds every thread of Qt's global pool until it goes. The threads hold what they wait on, so it
// outlives them as they wake.
class HeldGlobalPool {
public:
    HeldGlobalPool() : m_threads(QThreadPool::globalInstance()->maxThreadCount()), m_state(std::make_shared<State>())
    {
        for (int thread = 0; thread < m_threads; ++thread)
            QThreadPool::globalInstance()->start([state = m_state] {
                state->started.release();
                state->held.acquire();
            });
    }
    ~HeldGlobalPool() { m_state->held.release(m_threads); }
    bool holding() { return m_state->started.tryAcquire(m_threads, 30'000); }

private:
    struct State {
        QSemaphore started;
        QSemaphore held;
    };
    int m_threads;
    std::shared_ptr<State> m_state;
};

// The workers' decoding and scaling wait for no thread of the pool the window's painting shares:
// a reader's own scaling, and Qt's smooth scaling, waited there.
TEST(ProofImages, DecodingOnAWorkerNeedsNoThreadOfQtsGlobalPool)
{
    const QImage picture = detailed({1600, 1000}, false);
    std::vector<QByteArray> pictures;
    for (const DecodeRow& row : decodeRows)
        pictures.push_back(encodedPicture(row));
    std::future<QImage> scaling;
    std::future<std::vector<QSize>> decoding;
    {
        HeldGlobalPool pool;
        ASSERT_TRUE(pool.holding());
        scaling = std::async(std::launch::async, [&picture] { return ProofImages::scaled(picture, {720, 450}); });
        decoding = std::async(std::launch::async, [&pictures] {
            std::vector<QSize> sizes;
            for (const QByteArray& bytes : pictures)
                sizes.push_back(ProofImages::decode(bytes, 1440).image.size());
            return sizes;
        });
        ASSERT_EQ(scaling.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the scaling waited for Qt's pool";
        ASSERT_EQ(decoding.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "a decode waited for Qt's pool";
    }
    EXPECT_EQ(scaling.get().size(), QSize(720, 450));
    const std::vector<QSize> sizes = decoding.get();
    for (std::size_t index = 0; index < sizes.size(); ++index)
        EXPECT_EQ(sizes[index], decodeRows[index].thumbnail) << named(decodeRows[index]);
}

TEST_F(ScreenshotLook, DrawsEachStateInBothSchemes)
{
    goLiveWith();
    const QString failed = QStringLiteral("Couldn't load the proof: The image is larger than 40 megapixels.");
    const std::vector<LookRow> rows{
        {"loaded", "0000000a0001", quarteredPng({2880, 1800}), "Login page", 720, {}, QStringLiteral("View larger"), {720, 450}, false},
        {"loading", "0000000a0002", std::nullopt, "Login page", 560, QStringLiteral("Loading the proof…"), QStringLiteral("Loading the proof…"), {0, 0}, false},
        {"failed-narrow", "0000000a0003", oversized, "Login page", 200, failed, failed, {0, 0}, false},
        {"long-caption", "0000000a0004", quarteredPng({240, 150}), std::string(30, 'w') + " on the preview deploy after the refund", 300, {},
         QStringLiteral("View larger"), {240, 150}, true},
    };
    for (const LookRow& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = attachment(row.id, "shot.png");
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            SCOPED_TRACE(schemeName(scheme));
            std::unique_ptr<ScreenshotProof> view;
            if (row.bytes) {
                factory.route("GET", path, Reply::bytes(200, *row.bytes, "image/png"));
                view = std::make_unique<ScreenshotProof>(state(), row.caption, path);
                ASSERT_TRUE(settles(*view));
            } else {
                view = loadingProof(path, row.caption);
            }
            view->resize(row.width, view->heightForWidth(row.width));
            view->show();
            const QImage drawn = drawInScheme(*view, scheme);
            drawn.save(renderPath(QStringLiteral("proofs-screenshot-%1-%2").arg(QLatin1String(row.name), QLatin1String(schemeName(scheme)))));
            const QColor muted = Theme::textMuted.in(scheme);
            const std::vector<DrawnRun> runs = DrawnTexts::ownRunsOf(*view);
            ASSERT_FALSE(runs.empty());
            const DrawnRun& caption = runs.back();
            EXPECT_TRUE(holdsColor(drawn, caption.box.toAlignedRect() & view->rect(), muted));
            EXPECT_LE(caption.box.right(), row.width + 1);
            const QString captionText = QString::fromStdString(row.caption);
            if (row.captionCut)
                EXPECT_TRUE(caption.text.endsWith(QChar(0x2026)) && captionText.startsWith(caption.text.chopped(1))) << caption.text.toStdString();
            else
                EXPECT_EQ(caption.text, captionText);
            QStringList lines;
            for (auto run = runs.begin(); run + 1 != runs.end(); ++run) {
                lines.append(run->text.trimmed());
                EXPECT_LE(run->box.right(), row.width + 1) << run->text.toStdString();
                EXPECT_LE(run->box.bottom(), caption.box.top()) << run->text.toStdString();
            }
            EXPECT_EQ(lines.join(QLatin1Char(' ')), row.line);
            if (row.line == failed)
                EXPECT_GE(lines.size(), 2);
            if (!row.line.isEmpty())
                EXPECT_TRUE(holdsColor(drawn, QRect(0, 0, row.width, 60), muted));
            const QRect picture = view->pictureArea();
            EXPECT_EQ(picture.size(), row.picture);
            if (!row.picture.isEmpty()) {
                EXPECT_EQ(drawn.pixel(picture.left() + picture.width() / 4, picture.top() + picture.height() / 4), cornerColor);
                EXPECT_EQ(drawn.pixel(picture.left() + picture.width() * 3 / 4, picture.top() + picture.height() * 3 / 4), restColor);
                EXPECT_NE(drawn.pixel(picture.left() + picture.width() / 2, picture.bottom() + 3), restColor) << "drawn below its place";
            }
            EXPECT_EQ(accessible(*view, QAccessible::Name), captionText);
            EXPECT_EQ(accessible(*view, QAccessible::Description), row.description);
        }
    }
}

// A failure wraps to the width a column gives it, and the proof asks for the height that takes,
// so every line stays above the caption.
TEST_F(ScreenshotLook, AWrappedFailureTakesTheHeightItNeeds)
{
    goLiveWith();
    const std::string path = attachment("0000000a0011", "huge.ppm");
    factory.route("GET", path, Reply::bytes(200, oversized));
    struct Case {
        int width;
        int lines;
    };
    for (const Case& sized : {Case{560, 1}, Case{200, 2}, Case{150, 3}}) {
        SCOPED_TRACE(sized.width);
        QWidget column;
        auto* rows = new QVBoxLayout(&column);
        rows->setContentsMargins(0, 0, 0, 0);
        auto* view = new ScreenshotProof(state(), "Login page", path);
        rows->addWidget(view);
        rows->addStretch(1);
        column.resize(sized.width, 600);
        column.show();
        ASSERT_TRUE(settles(*view));
        ASSERT_SOON(view->width() == sized.width && view->height() == view->heightForWidth(sized.width));
        const std::vector<DrawnRun> runs = DrawnTexts::ownRunsOf(*view);
        ASSERT_GE(runs.size(), std::size_t(sized.lines) + 1);
        EXPECT_GE(runs.size() - 1, std::size_t(sized.lines));
        for (std::size_t index = 0; index + 1 < runs.size(); ++index) {
            EXPECT_LE(runs[index].box.bottom(), runs.back().box.top()) << index;
            EXPECT_LE(runs[index].box.right(), sized.width + 1) << index;
        }
        EXPECT_LE(runs.back().box.bottom(), view->height() + 1);
    }
}

// Only a loading proof the person can see turns its spinner: scrolled away it stops, and it turns
// again when scrolled back.
TEST_F(ScreenshotLook, TheSpinnerTurnsOnlyWhileOnScreen)
{
    goLiveWith();
    QScrollArea area;
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    auto spacer = [column] {
        auto* space = new QWidget(column);
        space->setFixedHeight(1500);
        return space;
    };
    rows->addWidget(spacer());
    std::unique_ptr<ScreenshotProof> made = loadingProof(attachment("0000000a0021", "slow.png"));
    ScreenshotProof* view = made.release();
    rows->addWidget(view);
    rows->addWidget(spacer());
    area.setWidget(column);
    area.setWidgetResizable(true);
    area.resize(500, 300);
    area.show();
    EXPECT_SOON(!view->isSpinning() && view->isVisible()) << "scrolled away at the top";
    area.ensureWidgetVisible(view);
    EXPECT_SOON(view->isSpinning()) << "scrolled to";
    area.verticalScrollBar()->setValue(0);
    EXPECT_SOON(!view->isSpinning()) << "scrolled away again";
    area.ensureWidgetVisible(view);
    EXPECT_SOON(view->isSpinning()) << "scrolled back";
    area.hide();
    EXPECT_SOON(!view->isSpinning()) << "hidden";
}

// Once painted, the picture is drawn from a copy scaled smoothly to its shown pixels, made off the
// window's thread; a proof never painted makes none.
TEST_F(ScreenshotLook, ThePictureIsDrawnFromACopyAtItsShownSize)
{
    goLiveWith();
    const std::string path = attachment("0000000a0031", "striped.png");
    factory.route("GET", path, Reply::bytes(200, stripedPng({1440, 200}), "image/png"));
    ScreenshotProof unpainted(state(), "Striped", path);
    ASSERT_TRUE(settles(unpainted));
    ScreenshotProof view(state(), "Striped", path);
    view.resize(720, view.sizeHint().height());
    view.show();
    ASSERT_EQ(view.pictureArea().size(), QSize(720, 100));
    const QPoint middle = view.pictureArea().center();
    auto middleIsGrey = [&view, middle] {
        const QRgb pixel = view.grab().toImage().pixel(middle);
        return std::abs(qGray(pixel) - 128) < 32;
    };
    EXPECT_SOON(middleIsGrey());
    EXPECT_EQ(view.shownCopy().size(), QSize(720, 100) * view.devicePixelRatioF());
    EXPECT_TRUE(view.thumbnail().size() == QSize(1440, 200));
    EXPECT_TRUE(unpainted.shownCopy().isNull());
}

// The app keeps as many shown copies as its budget holds: past it, the least recently painted one is
// let go, and made again when its proof is painted next.
TEST_F(ScreenshotLook, CopiesPastTheBudgetAreLetGoAndMadeAgainWhenPainted)
{
    goLiveWith();
    const std::string path = attachment("0000000a0051", "striped.png");
    factory.route("GET", path, Reply::bytes(200, stripedPng({1440, 200}), "image/png"));
    struct Budget {
        ~Budget() { ShownCopies::shared().setBudget(ShownCopies::defaultBudget); }
    } restored;
    ScreenshotProof first(state(), "First", path);
    ScreenshotProof second(state(), "Second", path);
    for (ScreenshotProof* view : {&first, &second}) {
        view->resize(720, view->sizeHint().height());
        ASSERT_TRUE(settles(*view));
    }
    const qreal ratio = first.devicePixelRatioF();
    const qsizetype oneCopy = qsizetype(720 * ratio) * qsizetype(100 * ratio) * 4;
    ShownCopies::shared().setBudget(oneCopy);
    first.show();
    ASSERT_SOON(!first.shownCopy().isNull());
    second.show();
    ASSERT_SOON(!second.shownCopy().isNull());
    EXPECT_TRUE(first.shownCopy().isNull()) << "painted longest ago";
    EXPECT_LE(ShownCopies::shared().keptBytes(), oneCopy);
    first.repaint();
    EXPECT_SOON(!first.shownCopy().isNull() && second.shownCopy().isNull()) << "made again, and the other let go";
}

// The hand over the picture alone, which opens the lightbox on a click; the caption does neither.
TEST_F(ScreenshotLook, PointsAndOpensOverThePictureOnly)
{
    goLiveWith();
    const std::string path = attachment("0000000a0041", "shot.png");
    factory.route("GET", path, Reply::bytes(200, quarteredPng({800, 500}), "image/png"));
    ScreenshotProof view(state(), "Login page", path);
    ASSERT_TRUE(settles(view));
    view.resize(720, view.sizeHint().height());
    view.show();
    const QPoint onCaption(8, view.height() - 4);
    QTest::mouseMove(&view, onCaption);
    EXPECT_SOON(view.cursor().shape() == Qt::ArrowCursor);
    QTest::mouseClick(&view, Qt::LeftButton, {}, onCaption);
    QTest::mouseMove(&view, view.pictureArea().center());
    EXPECT_SOON(view.cursor().shape() == Qt::PointingHandCursor);
    EXPECT_FALSE(state().lightbox()) << "a click on the caption";
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.pictureArea().center());
    EXPECT_SOON(state().lightbox().has_value());
}

} // namespace
} // namespace prooftest
