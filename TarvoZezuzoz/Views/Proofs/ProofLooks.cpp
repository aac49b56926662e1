#include "ProofLooks.h"

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>
#include <QWidget>

namespace ProofLooks {

using namespace SymbolLiterals;

ThemeColor color(ProofRules::Tone tone)
{
    switch (tone) {
    case ProofRules::Tone::faint: return Theme::textFaint;
    case ProofRules::Tone::muted: return Theme::textMuted;
    case ProofRules::Tone::text: return Theme::text;
    case ProofRules::Tone::building: return Theme::State::building;
    case ProofRules::Tone::merged: return Theme::State::merged;
    case ProofRules::Tone::cancelled: return Theme::State::cancelled;
    }
    return Theme::textFaint;
}

Symbol symbol(std::string_view name)
{
    return Icons::find(name).value_or("circle.dashed"_symbol);
}

void paintPlayMark(QPainter& painter, const QWidget& picture, const std::optional<std::string>& duration)
{
    const QRectF mark(picture.width() / 2.0 - 15, picture.height() / 2.0 - 15, 30, 30);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 84));
    painter.drawEllipse(mark.adjusted(-3, -3, 3, 3));
    painter.drawPixmap(mark.topLeft(), Icons::pixmap("play.circle.fill"_symbol, QColor(255, 255, 255, 235), 30, picture.devicePixelRatioF()));
    if (!duration)
        return;
    painter.setFont(Theme::font(10, QFont::DemiBold));
    const QString text = QString::fromStdString(*duration);
    const double badgeWidth = painter.fontMetrics().horizontalAdvance(text) + 10;
    const QRectF badge(picture.width() - 6 - badgeWidth, picture.height() - 6 - 16, badgeWidth, 16);
    painter.setBrush(QColor(0, 0, 0, 153));
    painter.drawRoundedRect(badge, 8, 8);
    painter.setPen(Qt::white);
    painter.drawText(badge, Qt::AlignCenter, text);
}

void paintOutline(QPainter& painter, const QWidget& picture, double corner)
{
    paintOutline(painter, picture, QRectF(picture.rect()), corner);
}

void paintOutline(QPainter& painter, const QWidget& picture, const QRectF& area, double corner)
{
    painter.setClipping(false);
    painter.setPen(QPen(Theme::stroke.in(picture), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);
}

} // namespace ProofLooks
