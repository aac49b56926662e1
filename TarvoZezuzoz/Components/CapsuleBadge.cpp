#include <TarvoZezuzoz/Components/CapsuleBadge.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPainterPath>
#include <QPen>

using namespace SymbolLiterals;

StateLook stateLook(TaskState state)
{
    const std::string_view text = label(state);
    return {*Icons::find(symbolName(state)), QString::fromUtf8(text.data(), qsizetype(text.size()))};
}

CapsuleStyle stateBadgeStyle(TaskState state)
{
    const StateLook look = stateLook(state);
    return {look.symbol, 10, look.label, 11.5, QFont::Medium, 5, Theme::State::of(state), 8, 22, 0.13};
}

CapsuleStyle needsYouBadgeStyle()
{
    return {std::nullopt, 0, QStringLiteral("Needs you"), 10.5, QFont::DemiBold, 0, Theme::State::awaitingApproval, 6, 18,
            0.14};
}

CapsuleStyle needsHandBadgeStyle()
{
    return {"hand.raised.fill"_symbol, 8.5, QStringLiteral("Needs a hand"), 10.5, QFont::DemiBold, 3,
            Theme::State::cancelled, 6, 18, 0.13};
}

CapsuleBadge::CapsuleBadge(CapsuleStyle style, QWidget* parent)
    : QWidget(parent), m_style(std::move(style)), m_font(Theme::font(m_style.textSize, m_style.textWeight))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(m_style.text);
}

void CapsuleBadge::setStyle(CapsuleStyle style)
{
    m_style = std::move(style);
    m_font = Theme::font(m_style.textSize, m_style.textWeight);
    setAccessibleName(m_style.text);
    updateGeometry();
    update();
}

namespace {

double capsuleContentWidth(const CapsuleStyle& style, const QFont& font)
{
    double width = QFontMetricsF(font).horizontalAdvance(style.text);
    if (style.symbol)
        width += style.symbolSize + style.spacing;
    return width;
}

} // namespace

double capsuleWidth(const CapsuleStyle& style)
{
    return capsuleContentWidth(style, Theme::font(style.textSize, style.textWeight)) + 2 * style.padding;
}

void paintCapsule(QPainter& painter, const CapsuleStyle& style, QPointF origin, Scheme scheme, qreal devicePixelRatio)
{
    const QFont font = Theme::font(style.textSize, style.textWeight);
    const double content = capsuleContentWidth(style, font);
    const QColor ink = style.color.in(scheme);
    QColor fill = ink;
    fill.setAlphaF(float(style.fillOpacity));
    const QRectF box(origin, QSizeF(content + 2 * style.padding, style.height));
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, fill);
    if (style.strokeOpacity > 0) {
        QColor stroke = ink;
        stroke.setAlphaF(float(style.strokeOpacity));
        const QRectF edge = box.adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(stroke, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(edge, edge.height() / 2, edge.height() / 2);
    }
    double x = box.left() + style.padding;
    if (style.symbol) {
        painter.drawPixmap(QPointF(x, box.top() + (box.height() - style.symbolSize) / 2),
                           Icons::pixmap(*style.symbol, ink, style.symbolSize, devicePixelRatio));
        x += style.symbolSize + style.spacing;
    }
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(x, box.top(), box.right() - x, box.height()), Qt::AlignLeft | Qt::AlignVCenter, style.text);
}

double CapsuleBadge::contentWidth() const
{
    return capsuleContentWidth(m_style, m_font);
}

QSize CapsuleBadge::sizeHint() const
{
    return {qCeil(contentWidth() + 2 * m_style.padding), qCeil(m_style.height)};
}

void CapsuleBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintCapsule(painter, m_style, QPointF((width() - contentWidth()) / 2 - m_style.padding, 0), schemeOf(*this), devicePixelRatioF());
}
