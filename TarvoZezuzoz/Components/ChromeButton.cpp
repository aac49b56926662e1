#include "ChromeButton.h"

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace {

constexpr int keyCapHeight = 18;
constexpr int keyCapPadding = 5;
constexpr int badgeDotSide = 7;
constexpr int dotOverhang = 2;

QFont keyCapFont()
{
    return Theme::font(11, QFont::Medium);
}

} // namespace

ChromeButton::Face ChromeButton::segment(QString label, bool selected)
{
    Face face;
    face.label = std::move(label);
    face.font = Theme::font(12, selected ? QFont::Medium : QFont::Normal);
    face.textColor = selected ? Theme::text : Theme::textMuted;
    face.fill = selected ? std::optional<ThemeColor>(Theme::cardBG) : std::nullopt;
    face.leftPadding = face.rightPadding = 10;
    face.height = 22;
    face.cornerRadius = 5;
    return face;
}

ChromeButton::ChromeButton(Face face, QWidget* parent) : QAbstractButton(parent), m_face(std::move(face))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setText(m_face.label);
    setAccessibleName(m_face.label);
}

void ChromeButton::setFace(Face face)
{
    m_face = std::move(face);
    setText(m_face.label);
    updateGeometry();
    update();
}

int ChromeButton::keyCapWidth() const
{
    if (m_face.keyCap.isEmpty())
        return 0;
    return QFontMetrics(keyCapFont()).horizontalAdvance(m_face.keyCap) + 2 * keyCapPadding;
}

QSize ChromeButton::sizeHint() const
{
    if (m_face.square > 0)
        return {m_face.square, m_face.square};
    int width = m_face.leftPadding + m_face.rightPadding;
    int items = 0;
    if (m_face.symbol) {
        width += int(m_face.symbolSize);
        ++items;
    }
    if (!m_face.label.isEmpty()) {
        width += QFontMetrics(m_face.font).horizontalAdvance(m_face.label);
        ++items;
    }
    if (!m_face.keyCap.isEmpty()) {
        width += keyCapWidth();
        ++items;
    }
    width += std::max(0, items - 1) * m_face.spacing;
    // The dot sits over the face's top right corner, 2 pixels out on both sides.
    if (m_face.dot)
        return {width + dotOverhang, m_face.height + 2 * dotOverhang};
    return {width, m_face.height};
}

void ChromeButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int overhang = m_face.dot ? dotOverhang : 0;
    const QRectF face(0, (height() - m_face.height) / 2.0, width() - overhang, m_face.height);
    QPainterPath outline;
    outline.addRoundedRect(face.adjusted(0.5, 0.5, -0.5, -0.5), m_face.cornerRadius, m_face.cornerRadius);
    if (m_face.fill)
        painter.fillPath(outline, m_face.fill->in(*this));
    if (m_face.stroked) {
        painter.setPen(QPen(m_face.strokeColor.value_or(Theme::stroke).in(*this), 1));
        painter.drawPath(outline);
    }
    const QColor glyphColor = (m_face.symbolColor ? *m_face.symbolColor : m_face.textColor).in(*this);
    if (m_face.square > 0) {
        if (m_face.symbol) {
            const QPixmap glyph = Icons::pixmap(*m_face.symbol, glyphColor, m_face.symbolSize, devicePixelRatioF());
            const QSizeF side(m_face.symbolSize, m_face.symbolSize);
            painter.drawPixmap(QRectF(face.center() - QPointF(side.width() / 2, side.height() / 2), side), glyph,
                               QRectF(glyph.rect()));
        }
        return;
    }
    double x = m_face.leftPadding;
    if (m_face.symbol) {
        const QPixmap glyph = Icons::pixmap(*m_face.symbol, glyphColor, m_face.symbolSize, devicePixelRatioF());
        painter.drawPixmap(QRectF(x, face.center().y() - m_face.symbolSize / 2, m_face.symbolSize, m_face.symbolSize),
                           glyph, QRectF(glyph.rect()));
        x += m_face.symbolSize + m_face.spacing;
    }
    if (!m_face.label.isEmpty()) {
        painter.setFont(m_face.font);
        painter.setPen(m_face.textColor.in(*this));
        const int labelWidth = QFontMetrics(m_face.font).horizontalAdvance(m_face.label);
        painter.drawText(QRectF(x, face.top(), labelWidth, face.height()), Qt::AlignVCenter | Qt::AlignLeft, m_face.label);
        x += labelWidth + m_face.spacing;
    }
    if (!m_face.keyCap.isEmpty()) {
        const QRectF cap(x, face.center().y() - keyCapHeight / 2.0, keyCapWidth(), keyCapHeight);
        painter.setPen(QPen(Theme::stroke.in(*this), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(cap.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.setFont(keyCapFont());
        painter.setPen(Theme::textFaint.in(*this));
        painter.drawText(cap, Qt::AlignCenter, m_face.keyCap);
    }
    if (m_face.dot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::accent.in(*this));
        painter.drawEllipse(
            QRectF(face.right() - badgeDotSide + dotOverhang, face.top() - dotOverhang, badgeDotSide, badgeDotSide));
    }
}
