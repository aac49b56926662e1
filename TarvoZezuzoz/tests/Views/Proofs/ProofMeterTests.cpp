// The proof meter: a capsule per criterion in its status's colour, at most twenty capsules wide;
// more criteria share that width, each still shown in its place.

#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/tests/Views/Proofs/ProofsFixture.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <vector>

namespace prooftest {
namespace {

std::vector<DoneCriterion> criteria(std::size_t proven, std::size_t pending)
{
    std::vector<DoneCriterion> all(proven, criterion("Proven", Kind::tests, Status::proven));
    all.resize(proven + pending, criterion("Waiting", Kind::tests, Status::pending));
    return all;
}

QImage drawn(ProofMeter& meter)
{
    meter.resize(meter.sizeHint());
    QImage image(meter.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    meter.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(ProofMeterLook, AFewCriteriaHaveACapsuleEachAndManyShareTwentyCapsulesWidth)
{
    const int twenty = 20 * ProofMeter::capsuleWidth + 19 * ProofMeter::spacing;
    struct Row {
        const char* name;
        std::size_t proven;
        std::size_t pending;
        int width;
    };
    for (const Row& row : {Row{"three", 1, 2, 3 * 14 + 2 * 3}, Row{"twenty", 10, 10, twenty}, Row{"two hundred", 100, 100, twenty},
                           Row{"a thousand", 500, 500, twenty}}) {
        ProofMeter meter(criteria(row.proven, row.pending));
        EXPECT_EQ(meter.sizeHint().width(), row.width) << row.name;
        const QImage image = drawn(meter);
        const int middle = image.height() / 2;
        // Inside the capsule of the criterion a quarter and three quarters along.
        const double slot = (row.width + ProofMeter::spacing) / double(row.proven + row.pending);
        const auto inside = [&](std::size_t index) { return int((double(index) + 0.3) * slot); };
        const QRgb provenHalf = image.pixel(inside((row.proven + row.pending) / 4), middle);
        const QRgb pendingHalf = image.pixel(inside((row.proven + row.pending) * 3 / 4), middle);
        EXPECT_NE(qAlpha(provenHalf), 0) << row.name;
        EXPECT_NE(qAlpha(pendingHalf), 0) << row.name;
        EXPECT_NE(provenHalf, pendingHalf) << row.name << ": each half in its status's colour";
    }
}

TEST(ProofMeterLook, AFewCapsulesKeepTheirPlacesAndGaps)
{
    ProofMeter meter(criteria(3, 0));
    const QImage image = drawn(meter);
    const int middle = image.height() / 2;
    for (int capsule = 0; capsule < 3; ++capsule) {
        const int left = capsule * (ProofMeter::capsuleWidth + ProofMeter::spacing);
        EXPECT_NE(qAlpha(image.pixel(left + ProofMeter::capsuleWidth / 2, middle)), 0) << capsule;
        if (capsule < 2)
            EXPECT_EQ(qAlpha(image.pixel(left + ProofMeter::capsuleWidth + 1, middle)), 0) << "the gap after " << capsule;
    }
}

// The meter keeps its drawing between paints; each change of criteria, scheme or size draws it anew.
TEST(ProofMeterLook, ItsKeptDrawingFollowsCriteriaSchemeAndSize)
{
    QWidget host;
    host.setPalette(Theme::palette(Scheme::light));
    auto* meter = new ProofMeter(criteria(0, 3), &host);
    const auto middleOfFirst = [&] {
        const QImage image = drawn(*meter);
        return image.pixelColor(ProofMeter::capsuleWidth / 2, image.height() / 2);
    };
    const QColor waiting = middleOfFirst();
    meter->setCriteria(criteria(3, 0));
    const QColor proven = middleOfFirst();
    EXPECT_NE(proven, waiting) << "proven after the update";
    host.setPalette(Theme::palette(Scheme::dark));
    EXPECT_SOON(middleOfFirst() != proven) << "the proven colour of the dark scheme";
    meter->setCriteria(criteria(3, 3));
    const QImage wider = drawn(*meter);
    EXPECT_EQ(wider.width(), 6 * ProofMeter::capsuleWidth + 5 * ProofMeter::spacing);
    EXPECT_NE(qAlpha(wider.pixel(5 * (ProofMeter::capsuleWidth + ProofMeter::spacing) + 2, wider.height() / 2)), 0)
        << "a wider meter draws its new capsules";
}

// Meters of the same size share what they drew; each still shows its own statuses in its own scheme.
TEST(ProofMeterLook, MetersOfTheSameSizeShowTheirOwnStatusesAndScheme)
{
    struct Row {
        const char* name;
        Scheme scheme;
        std::size_t proven;
    };
    const Row rows[] = {{"light proven", Scheme::light, 200}, {"dark proven", Scheme::dark, 200}, {"light waiting", Scheme::light, 0},
                        {"light proven again", Scheme::light, 200}};
    std::vector<QImage> images;
    for (const Row& row : rows) {
        QWidget host;
        host.setPalette(Theme::palette(row.scheme));
        auto* meter = new ProofMeter(criteria(row.proven, 200 - row.proven), &host);
        images.push_back(drawn(*meter));
    }
    EXPECT_NE(images[1], images[0]) << rows[1].name;
    EXPECT_NE(images[2], images[0]) << rows[2].name;
    EXPECT_EQ(images[3], images[0]) << rows[3].name;
}

// Criteria of every status in turn, `count` of them, so that neighbours differ in colour and opacity.
std::vector<DoneCriterion> mixed(std::size_t count)
{
    const Status statuses[] = {Status::proven, Status::proven, Status::pending, Status::proving, Status::failed};
    std::vector<DoneCriterion> all;
    for (std::size_t index = 0; index < count; ++index)
        all.push_back(criterion("Mixed", Kind::tests, statuses[index * 7 % std::size(statuses)]));
    return all;
}

// The strip as it would be drawn capsule by capsule, each an antialiased rounded rectangle over
// the ones before it.
QImage eachCapsuleInPlace(QSize size, qreal ratio, const std::vector<QColor>& fills)
{
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const ProofMeter::Capsules capsules = ProofMeter::capsules(size, fills.size());
    for (std::size_t index = 0; index < fills.size(); ++index) {
        painter.setBrush(fills[index]);
        painter.drawRoundedRect(capsules.places[index], capsules.radius, capsules.radius);
    }
    return image;
}

struct Difference {
    int pixels = 0;
    int largest = 0;
};

Difference difference(const QImage& one, const QImage& other)
{
    Difference found;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y);
            const QRgb b = other.pixel(x, y);
            const int largest = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b)),
                                          std::abs(qAlpha(a) - qAlpha(b))});
            found.pixels += largest != 0;
            found.largest = std::max(found.largest, largest);
        }
    return found;
}

std::vector<QColor> fills(const std::vector<DoneCriterion>& all, const QWidget& meter)
{
    std::vector<QColor> each;
    for (const DoneCriterion& one : all)
        each.push_back(ProofMeter::fill(one, meter));
    return each;
}

// The strip is drawn from one drawing of each distinct capsule, copied to the others: it shows what
// drawing each capsule in its place shows. Where the capsules' places repeat within their pixels, as
// at the meter's full width, the pixels are the same; elsewhere a copy's outline lands within a 64th
// of a pixel of its own, a few levels of 255 at its edges.
TEST(ProofMeterLook, ItsStripShowsEachCapsuleAsDrawnInItsPlace)
{
    const int full = 20 * ProofMeter::capsuleWidth + 19 * ProofMeter::spacing;
    struct Row {
        const char* name;
        std::size_t count;
        int width;
        qreal ratio;
        Scheme scheme;
        int largestDifference;
    };
    const Row rows[] = {
        {"three at full width", 3, 3 * 14 + 2 * 3, 1, Scheme::light, 0},
        {"twenty at twice the pixels, dark", 20, full, 2, Scheme::dark, 0},
        {"two hundred at full width", 200, full, 1, Scheme::light, 0},
        {"two hundred at full width, dark, at one and a half", 200, full, 1.5, Scheme::dark, 0},
        {"two hundred narrowed to the rail", 200, 136, 1, Scheme::light, 4},
        {"two hundred narrowed to the rail, dark, at twice the pixels", 200, 136, 2, Scheme::dark, 4},
        {"two hundred at their narrowest, at one and a quarter", 200, 80, 1.25, Scheme::light, 4},
        // A dozen capsules to a pixel, each a 64th of a pixel from its place at most.
        {"a thousand at their narrowest, dark", 1000, 80, 1, Scheme::dark, 16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget meter;
        meter.setPalette(Theme::palette(row.scheme));
        const std::vector<QColor> each = fills(mixed(row.count), meter);
        const QSize size(row.width, ProofMeter::capsuleHeight + 4);
        const QImage stamped = ProofMeter::drawCapsules(size, row.ratio, each);
        const QImage inPlace = eachCapsuleInPlace(size, row.ratio, each);
        ASSERT_EQ(stamped.size(), inPlace.size());
        EXPECT_EQ(stamped.devicePixelRatio(), row.ratio);
        EXPECT_LE(difference(stamped, inPlace).largest, row.largestDifference);
    }
}

// A meter drawn in one scheme and then shown in the other draws every capsule in the other's colour.
TEST(ProofMeterLook, ItsKeptStripFollowsASchemeSwitch)
{
    QWidget host;
    host.setPalette(Theme::palette(Scheme::light));
    auto* meter = new ProofMeter(mixed(200), &host);
    const auto inPlace = [&] { return eachCapsuleInPlace(meter->sizeHint(), 1, fills(meter->criteria(), *meter)); };
    const QImage light = inPlace();
    EXPECT_EQ(difference(drawn(*meter), light).pixels, 0);
    host.setPalette(Theme::palette(Scheme::dark));
    EXPECT_SOON(difference(drawn(*meter), inPlace()).pixels == 0);
    EXPECT_GT(difference(inPlace(), light).pixels, 0) << "the schemes' capsules differ";
    host.setPalette(Theme::palette(Scheme::light));
    EXPECT_SOON(difference(drawn(*meter), light).pixels == 0);
}

} // namespace
} // namespace prooftest
