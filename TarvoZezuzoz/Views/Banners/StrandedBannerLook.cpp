#include "StrandedBannerLook.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

StrandedButton::StrandedButton(const QString& title, bool primary, int sidePadding, QWidget* parent)
    : QAbstractButton(parent), m_primary(primary), m_sidePadding(sidePadding), m_font(Theme::font(12, primary ? QFont::DemiBold : QFont::Medium))
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize StrandedButton::sizeHint() const
{
    return {m_sidePadding + QFontMetrics(m_font).horizontalAdvance(text()) + m_sidePadding, buttonHeight};
}

void StrandedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
    painter.fillPath(shape, Theme::fill.in(*this));
    painter.setPen(QPen(Theme::stroke.in(*this), 1));
    painter.drawPath(shape);
    painter.setPen(Theme::text.in(*this));
    painter.setFont(m_font);
    painter.drawText(rect(), Qt::AlignCenter, text());
}

namespace StrandedBannerLook {

namespace {

constexpr double tintOpacity = 0.06;
constexpr double borderOpacity = 0.25;
constexpr double detailSize = 11.5;

} // namespace

NativePanel* panel(double radius, QWidget* parent)
{
    auto* shown = new NativePanel(NativeSurface{Theme::State::cancelled, tintOpacity, Theme::State::cancelled, borderOpacity, radius}, parent);
    shown->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return shown;
}

QVBoxLayout* column(QWidget& panel, int spacing)
{
    auto* stack = new QVBoxLayout(&panel);
    stack->setContentsMargins(inset, inset, inset, inset);
    stack->setSpacing(spacing);
    return stack;
}

QHBoxLayout* line(int spacing)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

QWidget* symbolLabel(Symbol symbol, const QString& text, ThemeColor color, const char* name, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(new SymbolView(symbol, color, detailSize, holder), 0, Qt::AlignVCenter);
    // A narrow banner cuts the fact short, whole in its tooltip, rather than past its edge.
    auto* words = ThemedLabel::elided(text, color, Theme::font(detailSize), holder, QStringLiteral("symbolLabel.text"));
    row->addWidget(words, 0, Qt::AlignVCenter);
    return holder;
}

} // namespace StrandedBannerLook
