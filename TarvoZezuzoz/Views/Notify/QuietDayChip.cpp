#include "QuietDayChip.h"

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>

namespace {

constexpr int side = 22;
constexpr double unchosenFillOpacity = 0.6;

} // namespace

QuietDayChip::QuietDayChip(const QString& letter, bool chosen, QWidget* parent) : QToolButton(parent)
{
    setText(letter);
    setCheckable(true);
    setChecked(chosen);
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::font(11, QFont::DemiBold));
}

void QuietDayChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = isChecked() ? Theme::accent.in(*this) : Theme::stroke.in(*this);
    if (!isChecked())
        fill.setAlphaF(fill.alphaF() * float(unchosenFillOpacity));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(rect()));
    painter.setPen(isChecked() ? QColor(Qt::white) : Theme::textMuted.in(*this));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
