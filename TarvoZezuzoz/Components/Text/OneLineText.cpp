#include <TarvoZezuzoz/Components/Text/OneLineText.h>

#include <QCache>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <bit>
#include <memory>
#include <optional>

namespace OneLineText {

namespace {

// A board's screen draws a few hundred lines; two goals' worth and the lines that changed since stay.
constexpr int keptLayouts = 2'000;
constexpr int keptTexts = 4'000;
constexpr std::size_t recentFonts = 4;
// The width drawText gives a line it does not wrap.
constexpr qreal unwrappedWidth = 0x01000000;

struct Laid {
    std::unique_ptr<QTextLayout> layout;
    // What drawText places and clips the line by: its natural width and its ascent and descent.
    qreal width = 0;
    qreal height = 0;
};

// drawText turns these into spaces or line breaks, reads U+009C as a choice of texts, and measures a
// line with its trailing spaces, so such a text is left to it.
bool drawnAsIs(const QString& text)
{
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 0x20 || unit == 0x9C || unit == QChar::LineSeparator || unit == QChar::ParagraphSeparator)
            return false;
    }
    return !text.back().isSpace();
}

// Each font a line is asked in has a number for good, found by its key the first time: a line's key is
// its text and a few characters more. The fonts asked for last are known without writing out their
// keys, which costs about what finding a line does; a card's lines take turns among a few fonts.
quint32 numberOf(const QFont& font)
{
    struct Recent {
        QFont font;
        quint32 number = 0;
    };
    static std::array<std::optional<Recent>, recentFonts> recent;
    static QHash<QString, quint32> numbers;
    const auto known = std::ranges::find_if(recent, [&font](const std::optional<Recent>& entry) { return entry && entry->font == font; });
    if (known != recent.end()) {
        std::rotate(recent.begin(), known, known + 1);
        return recent.front()->number;
    }
    const QString key = font.key();
    auto named = numbers.constFind(key);
    if (named == numbers.constEnd())
        named = numbers.insert(key, quint32(numbers.size()));
    std::rotate(recent.begin(), recent.end() - 1, recent.end());
    recent.front() = Recent{font, *named};
    return *named;
}

// Appends the value's bits as characters of the key.
template <class Value>
void appendBits(QString& key, Value value)
{
    const auto bits = std::bit_cast<std::array<char16_t, sizeof(Value) / 2>>(value);
    for (const char16_t unit : bits)
        key += QChar(unit);
}

QString keyOf(const QString& text, const QFont& font)
{
    QString key;
    key.reserve(text.size() + 8);
    key += text;
    key += QChar(0x1F);
    appendBits(key, numberOf(font));
    return key;
}

// A font sized in points is as large as the resolution of the device it measures for, which its key
// does not name: its lines are measured and drawn afresh.
bool keyed(const QFont& font)
{
    return font.pixelSize() > 0;
}

// Laid out as drawText lays out a line it does not wrap, left to right.
Laid laidOut(const QString& text, const QFont& font)
{
    Laid laid;
    laid.layout = std::make_unique<QTextLayout>(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    laid.layout->setTextOption(option);
    laid.layout->setCacheEnabled(true);
    laid.layout->beginLayout();
    QTextLine line = laid.layout->createLine();
    line.setLineWidth(unwrappedWidth);
    line.setPosition(QPointF(0, 0));
    laid.layout->endLayout();
    laid.width = line.naturalTextWidth();
    laid.height = line.ascent() + line.descent();
    return laid;
}

const Laid& kept(const QString& text, const QFont& font)
{
    static QCache<QString, Laid> layouts(keptLayouts);
    const QString key = keyOf(text, font);
    if (const Laid* found = layouts.object(key))
        return *found;
    auto* made = new Laid(laidOut(text, font));
    layouts.insert(key, made);
    return *made;
}

QCache<QString, QString>& keptCuts()
{
    static QCache<QString, QString> cuts(keptTexts);
    return cuts;
}

QCache<QString, qreal>& keptAdvances()
{
    static QCache<QString, qreal> advances(keptTexts);
    return advances;
}

} // namespace

void draw(QPainter& painter, const QRectF& box, const QString& text, bool clip)
{
    if (text.isEmpty() || painter.pen().style() == Qt::NoPen)
        return;
    const QFont& font = painter.font();
    if (!keyed(font) || painter.layoutDirection() != Qt::LeftToRight || font.underline() || font.overline() || font.strikeOut() ||
        !drawnAsIs(text)) {
        painter.drawText(box, int(Qt::AlignLeft | Qt::AlignVCenter) | (clip ? 0 : int(Qt::TextDontClip)), text);
        return;
    }
    const Laid& laid = kept(text, font);
    const QPointF origin(box.left(), box.top() + (box.height() - laid.height) / 2);
    const bool cut = clip && !box.contains(QRectF(origin, QSizeF(laid.width, laid.height)));
    if (cut) {
        painter.save();
        painter.setClipRect(box, Qt::IntersectClip);
    }
    laid.layout->lineAt(0).draw(&painter, origin);
    if (cut)
        painter.restore();
}

QString elided(const QFont& font, const QString& text, qreal room, Qt::TextElideMode mode)
{
    if (!keyed(font))
        return QFontMetricsF(font).elidedText(text, mode, room);
    QString key = keyOf(text, font);
    appendBits(key, room);
    appendBits(key, qint32(mode));
    if (const QString* found = keptCuts().object(key))
        return *found;
    QString shown = QFontMetricsF(font).elidedText(text, mode, room);
    keptCuts().insert(key, new QString(shown));
    return shown;
}

qreal advance(const QFont& font, const QString& text)
{
    if (!keyed(font))
        return QFontMetricsF(font).horizontalAdvance(text);
    const QString key = keyOf(text, font);
    if (const qreal* found = keptAdvances().object(key))
        return *found;
    const qreal measured = QFontMetricsF(font).horizontalAdvance(text);
    keptAdvances().insert(key, new qreal(measured));
    return measured;
}

} // namespace OneLineText
