#include <TarvoZezuzoz/Components/EqualDigitsLabel.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace {

double widestDigit(const QFontMetricsF& metrics)
{
    double widest = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        widest = std::max(widest, metrics.horizontalAdvance(QChar(digit)));
    return widest;
}

bool isDigit(QChar character)
{
    return character >= QLatin1Char('0') && character <= QLatin1Char('9');
}

// Calls `run` for each stretch of non-digits and `digit` for each digit, in order, with its x.
template <typename Run, typename Digit>
double walk(const QFontMetricsF& metrics, const QString& text, Run run, Digit digit)
{
    const double slot = widestDigit(metrics);
    double x = 0;
    qsizetype start = 0;
    const auto flush = [&](qsizetype end) {
        if (end == start)
            return;
        const QString stretch = text.mid(start, end - start);
        run(x, stretch);
        x += metrics.horizontalAdvance(stretch);
    };
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (!isDigit(text[at]))
            continue;
        flush(at);
        digit(x, slot, text[at]);
        x += slot;
        start = at + 1;
    }
    flush(text.size());
    return x;
}

} // namespace

EqualDigitsLabel::EqualDigitsLabel(ThemeColor color, const QFont& font, QWidget* parent) : QWidget(parent), m_color(color)
{
    setFont(font);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

double EqualDigitsLabel::advance(const QFont& font, const QString& text)
{
    const QFontMetricsF metrics(font);
    return walk(metrics, text, [](double, const QString&) {}, [](double, double, QChar) {});
}

void EqualDigitsLabel::draw(QPainter& painter, const QFont& font, QPointF origin, const QString& text)
{
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    walk(
        metrics, text, [&](double x, const QString& stretch) { painter.drawText(QPointF(origin.x() + x, origin.y()), stretch); },
        [&](double x, double slot, QChar digit) {
            const double inset = (slot - metrics.horizontalAdvance(digit)) / 2;
            painter.drawText(QPointF(origin.x() + x + inset, origin.y()), QString(digit));
        });
}

QString EqualDigitsLabel::richText(const QFont& font, const QString& text)
{
    const QFontMetricsF metrics(font);
    QString html;
    walk(
        metrics, text, [&](double, const QString& stretch) { html += stretch.toHtmlEscaped(); },
        [&](double, double slot, QChar digit) {
            // Advances come in 64ths of a pixel: six decimals carry them exactly.
            const double lacking = slot - metrics.horizontalAdvance(digit);
            if (lacking <= 0) {
                html += digit;
                return;
            }
            html += QStringLiteral("<span style=\"letter-spacing:%1px\">%2</span>").arg(QString::number(lacking, 'f', 6), QString(digit));
        });
    return html;
}

void EqualDigitsLabel::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void EqualDigitsLabel::setColor(ThemeColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

// A new font changes the digits' slots, and so the room the label asks for.
void EqualDigitsLabel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

QSize EqualDigitsLabel::sizeHint() const
{
    return {qCeil(advance(font(), m_text)), qCeil(QFontMetricsF(font()).height())};
}

QSize EqualDigitsLabel::minimumSizeHint() const
{
    return sizeHint();
}

void EqualDigitsLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(m_color.in(*this));
    const QFontMetricsF metrics(font());
    draw(painter, font(), QPointF(0, (height() - metrics.height()) / 2 + metrics.ascent()), m_text);
}
