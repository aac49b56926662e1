#include <TarvoZezuzoz/Components/Task/EffortChip.h>

#include <TarvoZezuzoz/Components/FittedText.h>
#include <TarvoZezuzoz/Components/Task/TaskPaint.h>
#include <TarvoZezuzoz/Models/Assignment/EffortRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace SymbolLiterals;

namespace {

constexpr double chipPadding = 6;
constexpr double chipSpacing = 3;
constexpr double chipSymbolSize = 9;
constexpr double chipFillOpacity = 0.10;

QFont chipFont()
{
    return Theme::font(10.5, QFont::Medium);
}

// The padding on both sides and the symbol with its spacing: everything but the name.
double chipFrameWidth()
{
    return 2 * chipPadding + chipSymbolSize + chipSpacing;
}

} // namespace

QString EffortChip::help() const
{
    return QString::fromStdString(EffortRules::chipHelp(m_effort.toStdString()));
}

QSizeF EffortChip::sizeThatFits(SizeProposal proposal) const
{
    const QFontMetricsF metrics(chipFont());
    const double natural = chipFrameWidth() + metrics.horizontalAdvance(m_effort);
    const double narrowest = std::min(natural, chipFrameWidth() + metrics.horizontalAdvance(QStringLiteral("…")));
    return {std::max(narrowest, std::min(natural, proposal.width.value_or(natural))), height};
}

void EffortChip::paint(QPainter& painter, const QRectF& box, Scheme scheme) const
{
    const QColor ink = Theme::accent.in(scheme);
    const QRectF chip(box.left(), box.center().y() - height / 2, box.width(), height);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    capsule.addRoundedRect(chip, height / 2, height / 2);
    painter.fillPath(capsule, TaskPaint::faded(ink, chipFillOpacity));
    const double symbolLeft = chip.left() + chipPadding;
    TaskPaint::drawSymbol(painter, "square.stack.3d.up"_symbol, ink, chipSymbolSize, QPointF(symbolLeft, chip.top()), height);
    const double textLeft = symbolLeft + chipSymbolSize + chipSpacing;
    const QFont font = chipFont();
    const QRectF text(textLeft, chip.top(), std::max(0.0, chip.right() - chipPadding - textLeft), height);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, FittedText::shown(font, m_effort, text.width()));
    painter.restore();
}
