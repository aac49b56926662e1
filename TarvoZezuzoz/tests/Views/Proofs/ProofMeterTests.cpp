// The proof meter: a capsule per criterion in its status's colour, at most twenty capsules wide;
// more criteria share that width, each still shown in its place.

#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>
#include <TarvoZezuzoz/tests/Views/Proofs/ProofsFixture.h>

#include <QImage>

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

} // namespace
} // namespace prooftest
