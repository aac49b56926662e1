#include <TarvoZezuzoz/Components/CapsuleBadge.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPainterPath>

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

double CapsuleBadge::contentWidth() const
{
    double width = QFontMetricsF(m_font).horizontalAdvance(m_style.text);
    if (m_style.symbol)
        width += m_style.symbolSize + m_style.spacing;
    return width;
}

QSize CapsuleBadge::sizeHint() const
{
    return {qCeil(contentWidth() + 2 * m_style.padding), qCeil(m_style.height)};
}

void CapsuleBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = m_style.color.in(*this);
    QColor fill = ink;
    fill.setAlphaF(float(m_style.fillOpacity));
    const QRectF box(0, 0, width(), m_style.height);
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, fill);

    double x = (width() - contentWidth()) / 2;
    if (m_style.symbol) {
        painter.drawPixmap(QPointF(x, (box.height() - m_style.symbolSize) / 2),
                           Icons::pixmap(*m_style.symbol, ink, m_style.symbolSize, devicePixelRatioF()));
        x += m_style.symbolSize + m_style.spacing;
    }
    painter.setFont(m_font);
    painter.setPen(ink);
    painter.drawText(QRectF(x, 0, width() - x, box.height()), Qt::AlignLeft | Qt::AlignVCenter, m_style.text);
}
