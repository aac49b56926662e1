// A screen switched to another appearance while it shows looks, pixel for pixel, as the same screen
// opened in that appearance: light to dark and dark to light, for every screen of the demo app. A
// failure names the screen, the widgets under the pixels that differ, and writes both pictures.

#include <TarvoZezuzoz/tests/Appearance/AppearanceFixture.h>
#include <TarvoZezuzoz/tests/Appearance/WidgetPaths.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QPointer>

#include <map>

#include <gtest/gtest.h>

namespace appearancetest {
namespace {

constexpr QSize defaultSize{1600, 1000};

struct SwitchCase {
    const Screen* screen;
    Appearance from;
    Appearance to;
};

std::vector<SwitchCase> switchCases()
{
    std::vector<SwitchCase> cases;
    for (const Screen& screen : screens()) {
        cases.push_back({&screen, Appearance::light, Appearance::dark});
        cases.push_back({&screen, Appearance::dark, Appearance::light});
    }
    return cases;
}

// The deepest widgets under the pixels where the pictures differ, a few of them, each with its first
// differing pixel as opened and as switched.
QStringList widgetsUnder(QWidget& shown, const QImage& expected, const QImage& actual)
{
    std::map<QString, QString> found;
    constexpr int step = 2;
    for (int y = 0; y < expected.height() && found.size() < 8; y += step)
        for (int x = 0; x < expected.width() && found.size() < 8; x += step) {
            if (expected.pixel(x, y) == actual.pixel(x, y))
                continue;
            QWidget* under = shown.childAt(x, y);
            found.try_emplace(widgetPath(under ? *under : shown), QStringLiteral(" at %1,%2: %3 opened, %4 switched")
                                                                      .arg(x)
                                                                      .arg(y)
                                                                      .arg(expected.pixelColor(x, y).name(QColor::HexArgb), actual.pixelColor(x, y).name(QColor::HexArgb)));
        }
    QStringList lines;
    for (const auto& [path, pixel] : found)
        lines.append(path + pixel);
    return lines;
}

QString fileStem(const SwitchCase& row)
{
    return QStringLiteral("appearance-%1-%2-to-%3")
        .arg(QString::fromStdString(testName(*row.screen)), QString::fromLatin1(rawValue(row.from).data()),
             QString::fromLatin1(rawValue(row.to).data()));
}

class SchemeSwitch : public AppearanceFixture, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SchemeSwitch, LooksAsOpenedInTheNewScheme)
{
    const SwitchCase& row = GetParam();
    const Screen& screen = *row.screen;
    openApp(row.to, defaultSize);
    QWidget* fresh = screen.open(*this);
    ASSERT_TRUE(fresh) << screen.name << " did not open";
    const QImage expected = stillPicture(*fresh);
    ASSERT_FALSE(expected.isNull()) << screen.name << " never held still";

    openApp(row.from, defaultSize);
    const QPointer<QWidget> shown = screen.open(*this);
    ASSERT_TRUE(shown) << screen.name << " did not open";
    ASSERT_FALSE(stillPicture(*shown).isNull()) << screen.name << " never held still";
    switchTo(row.to);
    QImage actual;
    const bool same = ::waitUntil(
        [&] {
            settleApp();
            if (!shown)
                return false;
            actual = shown->grab().toImage();
            return actual == expected;
        },
        2s);
    if (same)
        return;
    ASSERT_TRUE(shown) << screen.name << " closed when the scheme changed";
    expected.save(renderPath(fileStem(row) + QStringLiteral("-opened")));
    actual.save(renderPath(fileStem(row) + QStringLiteral("-switched")));
    ASSERT_EQ(actual.size(), expected.size()) << screen.name;
    ADD_FAILURE() << screen.name << ", switched from " << rawValue(row.from) << " to " << rawValue(row.to)
                  << ", differs from it opened in " << rawValue(row.to) << " under:\n  "
                  << widgetsUnder(*shown, expected.convertToFormat(actual.format()), actual).join(QStringLiteral("\n  ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, SchemeSwitch, ::testing::ValuesIn(switchCases()),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) {
                             return testName(*info.param.screen) + (info.param.to == Appearance::dark ? "ToDark" : "ToLight");
                         });

} // namespace
} // namespace appearancetest
