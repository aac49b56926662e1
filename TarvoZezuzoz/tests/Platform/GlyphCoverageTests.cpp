// Every symbol the app writes in its texts (bullets, arrows, transcript marks, sample status marks)
// has a font on the machine that draws it, so none shows as an empty box. The fonts are the ones
// the setup installs (scripts/packages.txt); Qt falls back to any installed font for a character
// its chosen font lacks.

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QDirIterator>
#include <QFile>
#include <QFontDatabase>
#include <QRawFont>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

// The source without its comments, where characters are only described, never shown.
QString withoutComments(const QString& source)
{
    static const QRegularExpression blocks(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression lines(QStringLiteral("(^|[;{}),]|\\s)//[^\\n]*"));
    QString text = source;
    text.remove(blocks);
    text.replace(lines, QStringLiteral("\\1"));
    return text;
}

// Characters outside ASCII that a text in the source writes, directly or as a \u or \U escape.
std::set<char32_t> writtenSymbols(const QString& source)
{
    std::set<char32_t> found;
    const QString text = withoutComments(source);
    for (const char32_t point : text.toUcs4())
        if (point > 0x7F)
            found.insert(point);
    static const QRegularExpression escapes(QStringLiteral("\\\\u([0-9A-Fa-f]{4})|\\\\U([0-9A-Fa-f]{8})"));
    for (auto match = escapes.globalMatch(text); match.hasNext();) {
        const QRegularExpressionMatch escape = match.next();
        found.insert(char32_t((escape.captured(1).isEmpty() ? escape.captured(2) : escape.captured(1)).toUInt(nullptr, 16)));
    }
    return found;
}

// Which of the app's sources write each symbol, for the failure message.
std::map<char32_t, QString> symbolsOfTheApp()
{
    std::map<char32_t, QString> symbols;
    QDirIterator files(QStringLiteral(TARVO_APP_SOURCE_DIR), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (path.contains(QLatin1String("/tests/")) || path.contains(QLatin1String("/fuzz/")))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const char32_t point : writtenSymbols(QString::fromUtf8(file.readAll())))
            symbols.emplace(point, path);
    }
    return symbols;
}

// Variation selectors and joiners only choose how the character before them is drawn.
bool drawsNothingOfItsOwn(char32_t point)
{
    return (point >= 0xFE00 && point <= 0xFE0F) || point == 0x200D;
}

bool someFontDraws(char32_t point, const std::vector<QRawFont>& fonts)
{
    return std::ranges::any_of(fonts, [point](const QRawFont& font) { return font.supportsCharacter(uint(point)); });
}

TEST(GlyphCoverage, EverySymbolTheAppWritesHasAFontThatDrawsIt)
{
    // The app's own fonts first, then every installed family Qt may fall back to.
    std::vector<QRawFont> fonts{QRawFont::fromFont(Theme::font(13)), QRawFont::fromFont(Theme::monospacedFont(13))};
    for (const QString& family : QFontDatabase::families())
        fonts.push_back(QRawFont::fromFont(QFont(family)));

    const std::map<char32_t, QString> symbols = symbolsOfTheApp();
    ASSERT_GT(symbols.size(), 10u) << "the sources were not found";
    ASSERT_TRUE(symbols.contains(U'\u00B7')) << "the scan misses the app's most used symbol";
    for (const auto& [point, where] : symbols) {
        if (drawsNothingOfItsOwn(point))
            continue;
        EXPECT_TRUE(someFontDraws(point, fonts)) << "U+" << QString::number(uint(point), 16).toUpper().toStdString() << " ("
                                                  << QString::fromUcs4(&point, 1).toStdString() << ") in "
                                                  << where.toStdString() << " has no installed font";
    }
}

} // namespace
