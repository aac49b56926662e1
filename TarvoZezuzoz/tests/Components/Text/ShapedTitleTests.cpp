#include <TarvoZezuzoz/Components/Text/ShapedTitle.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// A card's measure counts its title's lines without shaping them: the count must be the shaped
// title's, before that title is shaped at the width and after (when it is read from the kept lines),
// for a short title, one that wraps, a word too long for its line and an empty one.
TEST(ShapedTitle, TheLineCountIsTheShapedTitlesBeforeAndAfterItIsShaped)
{
    const QFont font = Theme::font(13, QFont::Medium);
    const std::vector<QString> titles{
        QStringLiteral("Fix the login"),
        QStringLiteral("Move the nightly export to the new queue and keep its retries when a worker restarts"),
        QStringLiteral("Supercalifragilisticexpialidociousandthensomemorewithoutanyspace"), QString()};
    for (const double width : {60.0, 186.0, 400.5})
        for (const QString& title : titles) {
            const std::size_t before = titleLineCount(title, font, width);
            const std::size_t shaped = shapedTitle(title, font, width).size();
            EXPECT_EQ(before, shaped) << title.toStdString() << " at " << width;
            EXPECT_EQ(titleLineCount(title, font, width), shaped) << title.toStdString() << " at " << width << ", kept";
        }
}

} // namespace
