#include <TarvoZezuzoz/Components/ThemedLabel.h>

#include <TarvoZezuzoz/Components/FittedText.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHashFunctions>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

QString shownText(const ThemedLabel& label)
{
    return label.elidedAtEnd() ? FittedText::shown(label.font(), label.text(), label.contentsRect().width()) : label.text();
}

// The lines a label held to its line limit draws at `width`, the last ending with an ellipsis;
// none while the whole text fits in them.
std::optional<QStringList> cutLines(const ThemedLabel& label, int width)
{
    if (label.lineLimit() <= 0 || width <= 0)
        return std::nullopt;
    const QString text = label.text();
    QTextLayout layout(text, label.font());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    std::vector<std::pair<int, int>> spans;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        spans.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    const auto limit = static_cast<std::size_t>(label.lineLimit());
    if (spans.size() <= limit)
        return std::nullopt;
    QStringList lines;
    for (std::size_t index = 0; index + 1 < limit; ++index)
        lines.append(text.mid(spans[index].first, spans[index].second).trimmed());
    const QString rest = text.mid(spans[limit - 1].first).simplified();
    lines.append(QFontMetrics(label.font()).elidedText(rest, Qt::ElideRight, width));
    return lines;
}

int textWidth(const ThemedLabel& label)
{
    return label.contentsRect().width() - 2 * label.margin();
}

bool isCut(const ThemedLabel& label)
{
    if (label.elidedAtEnd())
        return shownText(label) != label.text();
    return cutLines(label, textWidth(label)).has_value();
}

// Shows a cut label's whole text as its tooltip, unless the label has a tooltip of its own.
class WholeTextTip final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* label = qobject_cast<ThemedLabel*>(watched);
        if (event->type() != QEvent::ToolTip || !label || !label->toolTip().isEmpty() || !isCut(*label))
            return false;
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), label->text(), label);
        return true;
    }
};

QObject& wholeTextTip()
{
    static WholeTextTip tip;
    return tip;
}

} // namespace

ThemedLabel::ThemedLabel(const QString& text, ThemeColor color, const QFont& font, QWidget* parent)
    : QLabel(text, parent), m_color(color)
{
    setFont(font);
    setTextFormat(Qt::PlainText);
    // Its colour is the text role it sets; inside a button it would otherwise draw with the button's.
    setForegroundRole(QPalette::WindowText);
    // Its palette changes with its parents' too, but a parent may take the new scheme after it.
    Theme::follow(*this, [this](QWidget&, Scheme) { applyColor(); });
    applyColor();
}

ThemedLabel* ThemedLabel::line(const QString& text, ThemeColor color, const QFont& font, QWidget* parent,
                               const QString& name)
{
    auto* label = new ThemedLabel(text, color, font, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

ThemedLabel* ThemedLabel::line(const std::string& text, ThemeColor color, const QFont& font, QWidget* parent,
                               const QString& name)
{
    return line(QString::fromStdString(text), color, font, parent, name);
}

ThemedLabel* ThemedLabel::wrapped(const QString& text, ThemeColor color, const QFont& font, QWidget* parent,
                                  const QString& name)
{
    ThemedLabel* label = line(text, color, font, parent, name);
    label->setWordWrap(true);
    return label;
}

ThemedLabel* ThemedLabel::wrapped(const std::string& text, ThemeColor color, const QFont& font, QWidget* parent,
                                  const QString& name)
{
    return wrapped(QString::fromStdString(text), color, font, parent, name);
}

ThemedLabel* ThemedLabel::elided(const QString& text, ThemeColor color, const QFont& font, QWidget* parent,
                                 const QString& name)
{
    ThemedLabel* label = line(text, color, font, parent, name);
    label->setElidedAtEnd(true);
    return label;
}

ThemedLabel* ThemedLabel::elided(const std::string& text, ThemeColor color, const QFont& font, QWidget* parent,
                                 const QString& name)
{
    return elided(QString::fromStdString(text), color, font, parent, name);
}

ThemedLabel* ThemedLabel::filling(const QString& text, ThemeColor color, const QFont& font, QWidget* parent,
                                  const QString& name)
{
    ThemedLabel* label = line(text, color, font, parent, name);
    // The policy first: wrapping then marks it as needing a height for its width.
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    label->setWordWrap(true);
    return label;
}

void ThemedLabel::setColor(ThemeColor color)
{
    m_color = color;
    applyColor();
}

void ThemedLabel::fitWrapped(int maximumWidth)
{
    setWordWrap(true);
    const int width = qMin(fontMetrics().horizontalAdvance(text()) + 2, maximumWidth);
    setFixedSize(width, heightForWidth(width));
}

ThemedLabel::Shaping ThemedLabel::shaping() const
{
    return {text(), font(), wordWrap(), textFormat(), margin(), indent(), contentsMargins(), m_lineLimit};
}

int ThemedLabel::heightForWidth(int width) const
{
    // A layout asks at the width it has, which may pass the widest the label is drawn.
    width = std::min(width, maximumWidth());
    Shaping now = shaping();
    if (m_measuredShaping != now) {
        m_measuredShaping = std::move(now);
        m_heights.clear();
    }
    return m_heights.at(width, [&] {
        const int whole = LabelDocumentSizes::laysOutInDocument(*this) ? m_documentSizes.heightForWidth(*this, width)
                                                                       : QLabel::heightForWidth(width);
        const QMargins around = contentsMargins();
        // A text that fits its lines is as tall as they lay out, the last line's descenders with them.
        if (m_lineLimit <= 0 || !cutLines(*this, width - around.left() - around.right() - 2 * margin()))
            return whole;
        return std::min(whole, m_lineLimit * fontMetrics().lineSpacing() + around.top() + around.bottom() + 2 * margin());
    });
}

void ThemedLabel::setLineLimit(int lines)
{
    m_lineLimit = std::max(0, lines);
    if (m_lineLimit > 0) {
        m_elided = false;
        setWordWrap(true);
        installEventFilter(&wholeTextTip());
    } else if (!m_elided) {
        removeEventFilter(&wholeTextTip());
    }
    updateGeometry();
    update();
}

void ThemedLabel::setElidedAtEnd(bool elided)
{
    m_elided = elided;
    if (elided) {
        m_lineLimit = 0;
        setWordWrap(false);
        installEventFilter(&wholeTextTip());
    } else if (m_lineLimit == 0) {
        removeEventFilter(&wholeTextTip());
    }
    update();
}

std::size_t ThemedLabel::HintInputsHash::operator()(const HintInputs& inputs) const
{
    return qHashMulti(0, inputs.shaping.text, inputs.shaping.font, inputs.maximumWidth, inputs.minimumWidth, inputs.alignment);
}

ThemedLabel::Hints ThemedLabel::plainHints() const
{
    // Bounded well above the labels of a few pages.
    constexpr std::size_t keptTexts = 2'000;
    static std::unordered_map<HintInputs, Hints, HintInputsHash> kept;
    // A label without text shows a picture, or nothing, which the kept hints do not tell apart.
    if (text().isEmpty())
        return {QLabel::sizeHint(), QLabel::minimumSizeHint()};
    // QLabel polishes the label before it measures, which may give it its font.
    ensurePolished();
    HintInputs inputs{shaping(), int(alignment()), minimumWidth(), maximumWidth(), frameWidth(), sizePolicy(), buddy() != nullptr, layoutDirection(), logicalDpiY()};
    if (const auto found = kept.find(inputs); found != kept.end())
        return found->second;
    if (kept.size() >= keptTexts)
        kept.clear();
    const Hints hints{QLabel::sizeHint(), QLabel::minimumSizeHint()};
    kept.emplace(std::move(inputs), hints);
    return hints;
}

QSize ThemedLabel::sizeHint() const
{
    const QSize hint = LabelDocumentSizes::laysOutInDocument(*this) ? m_documentSizes.sizeHint(*this) : plainHints().size;
    if (!m_asksForOneLine || !wordWrap())
        return hint;
    const QMargins around = contentsMargins();
    const int oneLine = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + around.left() + around.right() + 2 * margin();
    // Its height stays the one QLabel guesses for a narrower width: a parent held to its size hint
    // keeps room for the lines the label takes where the row gives it less.
    return {std::min(oneLine, maximumWidth()), hint.height()};
}

void ThemedLabel::setAsksForOneLine(bool asks)
{
    m_asksForOneLine = asks;
    updateGeometry();
}

QSize ThemedLabel::minimumSizeHint() const
{
    const QSize whole = LabelDocumentSizes::laysOutInDocument(*this) ? m_documentSizes.minimumSizeHint(*this) : plainHints().minimum;
    if (!m_elided)
        return whole;
    const QMargins around = contentsMargins();
    const int least = fontMetrics().horizontalAdvance(text().left(1) + QChar(0x2026)) + around.left() + around.right() + 2 * margin();
    return {std::min(whole.width(), least), whole.height()};
}

void ThemedLabel::setStrikeColor(std::optional<ThemeColor> color)
{
    m_strike = color;
    update();
}

void ThemedLabel::paintEvent(QPaintEvent* event)
{
    const std::optional<QStringList> lines = m_elided ? std::nullopt : cutLines(*this, textWidth(*this));
    if (!m_elided && !drawsOwnStrike() && !lines) {
        if (!LabelDocumentSizes::paintsDocument(*this))
            return QLabel::paintEvent(event);
        QPainter painter(this);
        drawFrame(&painter);
        m_documentSizes.paint(*this, painter);
        return;
    }
    QPainter painter(this);
    if (lines)
        paintLines(painter, *lines);
    else
        paintOneLine(painter);
}

// The lines of a text cut to its line limit, from the top of the label down.
void ThemedLabel::paintLines(QPainter& painter, const QStringList& lines)
{
    const QRect room = contentsRect().marginsRemoved(QMargins(margin(), margin(), margin(), margin()));
    const int step = fontMetrics().lineSpacing();
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    const int across = int(alignment() & Qt::AlignHorizontal_Mask);
    for (qsizetype index = 0; index < lines.size(); ++index)
        painter.drawText(QRect(room.left(), room.top() + int(index) * step, room.width(), step), across | Qt::AlignVCenter | Qt::TextSingleLine,
                         lines[index]);
}

bool ThemedLabel::drawsOwnStrike() const
{
    return m_strike && font().strikeOut();
}

// The text, cut to its room when it is elided; a struck-out font's line comes after the text, from
// its first to its last letter, where the font would have put it.
void ThemedLabel::paintOneLine(QPainter& painter)
{
    const QRect room = contentsRect();
    const QString shown = shownText(*this);
    // A whole text a fraction of a pixel wider than its room starts at the room's leading edge
    // whatever the alignment: aligned to the trailing edge it would lose its first letter's stroke.
    Qt::Alignment aligned = alignment();
    if (QFontMetricsF(font()).horizontalAdvance(shown) > room.width())
        aligned = (aligned & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
    const int flags = int(aligned) | Qt::TextSingleLine | Qt::TextDontClip;
    const bool ownStrike = drawsOwnStrike();
    QFont plain = font();
    if (ownStrike)
        plain.setStrikeOut(false);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(plain);
    QRectF drawn;
    painter.drawText(QRectF(room), flags, shown, &drawn);
    if (!ownStrike || shown.isEmpty())
        return;
    const QFontMetricsF metrics(plain);
    const double thickness = std::max(1.0, metrics.lineWidth());
    const double baseline = drawn.top() + metrics.ascent();
    painter.fillRect(QRectF(drawn.left(), std::round(baseline - metrics.strikeOutPos() - thickness / 2), drawn.width(), thickness),
                     m_strike->in(*this));
}

void ThemedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColor();
}

void ThemedLabel::applyColor()
{
    const QColor wanted = m_color.in(*this);
    const QPalette& current = palette();
    if (current.color(QPalette::Active, QPalette::WindowText) == wanted && current.color(QPalette::Inactive, QPalette::WindowText) == wanted)
        return;
    // Sets the text role alone, and only where the label can act; every other role stays inherited.
    QPalette own = current;
    Theme::setEnabledColor(own, QPalette::WindowText, wanted);
    setPalette(own);
}
