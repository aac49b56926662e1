#include "EmptyColumnRail.h"

#include "Upright.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr double railRadius = 12;
constexpr double backgroundOpacity = 0.5;

} // namespace

EmptyColumnRail::EmptyColumnRail(const Board::ColumnLook& look, QWidget* parent)
    : QWidget(parent), m_title(new Upright(QString::fromUtf8(look.title.data(), qsizetype(look.title.size())), Theme::textMuted,
                                           Theme::font(12.5, QFont::Medium), this))
{
    setObjectName(QStringLiteral("EmptyColumnRail"));
    setToolTip(QString::fromUtf8(look.hint.data(), qsizetype(look.hint.size())));
    setFixedWidth(railWidth);
    setMinimumHeight(railMinimumHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    const std::optional<Symbol> symbol = Icons::find(look.icon);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 12, 0, 12);
    stack->setSpacing(6);
    if (symbol)
        stack->addWidget(new SymbolView(*symbol, ThemeColor::of(look.color), 11, this), 0, Qt::AlignHCenter);
    auto* zero = new ThemedLabel(QStringLiteral("0"), Theme::textFaint, Theme::font(12), this);
    zero->setObjectName(QStringLiteral("EmptyColumnRail.count"));
    stack->addWidget(zero, 0, Qt::AlignHCenter);
    stack->addWidget(m_title, 0, Qt::AlignHCenter);
    stack->addStretch(1);
}

void EmptyColumnRail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), railRadius, railRadius);
    QColor background = Theme::columnBG.in(*this);
    background.setAlphaF(background.alphaF() * float(backgroundOpacity));
    painter.fillPath(shape, background);
    painter.setPen(QPen(Theme::stroke.in(*this), 1));
    painter.drawPath(shape);
}
