#include <TarvoZezuzoz/Views/HoverCards/CardElements.h>

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace CardElements {

QString clampedLines(const QString& text, const QFont& font, int width, int lines)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QStringList kept;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (kept.size() + 1 == lines) {
            const QString rest = text.mid(line.textStart());
            kept.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        kept.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return kept.join(QLatin1Char('\n'));
}

} // namespace CardElements

CardDot::CardDot(ThemeColor color, int diameter, QWidget* parent) : QWidget(parent), m_color(color)
{
    setFixedSize(diameter, diameter);
}

void CardDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color.in(*this));
    painter.drawEllipse(QRectF(rect()));
}
