#include <TarvoZezuzoz/Components/ThemedLabel.h>

#include <TarvoZezuzoz/Components/FittedText.h>

#include <QEvent>
#include <QPainter>

ThemedLabel::ThemedLabel(const QString& text, ThemeColor color, const QFont& font, QWidget* parent)
    : QLabel(text, parent), m_color(color)
{
    setFont(font);
    setTextFormat(Qt::PlainText);
    applyColor();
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

void ThemedLabel::setElidedAtEnd(bool elided)
{
    m_elided = elided;
    if (elided)
        setWordWrap(false);
    update();
}

void ThemedLabel::paintEvent(QPaintEvent* event)
{
    if (!m_elided) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect room = contentsRect();
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    painter.drawText(room, int(alignment()) | Qt::TextSingleLine | Qt::TextDontClip, FittedText::shown(font(), text(), room.width()));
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
    if (palette().color(QPalette::WindowText) == wanted)
        return;
    // Sets the text role alone; every other role stays inherited.
    QPalette own = palette();
    own.setColor(QPalette::WindowText, wanted);
    setPalette(own);
}
