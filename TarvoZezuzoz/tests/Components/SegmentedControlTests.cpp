// The shared segmented picker: the chosen segment stands apart from the others in either scheme,
// choosing moves no segment, and a click chooses through the group.

#include <TarvoZezuzoz/Components/SegmentedControl.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// The colour a little inside a segment's leading edge, on its face and clear of its text.
QColor faceOf(const QImage& picture, const QAbstractButton& segment)
{
    const QPoint at = segment.geometry().topLeft() + QPoint(4, segment.height() / 2);
    return picture.pixelColor(at);
}

int distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST(SegmentedControl, TheChosenSegmentStandsApartInEitherScheme)
{
    for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
        SCOPED_TRACE(schemeName(scheme));
        SegmentedControl picker;
        SegmentButton* day = picker.addSegment(QStringLiteral("24 hours"), 1);
        SegmentButton* week = picker.addSegment(QStringLiteral("7 days"), 7);
        picker.choose(7);
        const QImage picture = drawInScheme(picker, scheme);
        picture.save(renderPath(QStringLiteral("segmented-control-") + QLatin1String(schemeName(scheme))));
        EXPECT_GT(distance(faceOf(picture, *week), faceOf(picture, *day)), 24) << "the chosen face shows";
    }
}

TEST(SegmentedControl, ChoosingMovesNoSegmentAndAClickChoosesThroughTheGroup)
{
    SegmentedControl picker;
    SegmentButton* first = picker.addSegment(QStringLiteral("Merges"), 0);
    SegmentButton* second = picker.addSegment(QStringLiteral("Hands"), 1);
    picker.choose(0);
    picker.adjustSize();
    picker.show();
    const QRect before = second->geometry();
    QSignalSpy clicked(&picker.group(), &QButtonGroup::idClicked);
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_TRUE(second->isChecked());
    EXPECT_FALSE(first->isChecked());
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.front().front().toInt(), 1);
    picker.choose(0);
    EXPECT_EQ(second->geometry(), before);
}

} // namespace
