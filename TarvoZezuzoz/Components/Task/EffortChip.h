#pragma once

// The capsule that names the effort a task is part of, on board cards and in task lists: the
// stacked-squares symbol and the name on one line, in the accent colour on a faint accent capsule.
// Offered less than it needs, it cuts the name at its end with an ellipsis; it sets no width limit
// of its own (the list's rows cap it with a `WidthCap`). Painted, so that delegates draw thousands.

#include <TarvoZezuzoz/Components/Layout/SizeProposal.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <utility>

class QPainter;

class EffortChip {
public:
    static constexpr double height = 17;

    explicit EffortChip(QString effort) : m_effort(std::move(effort)) {}

    const QString& effort() const { return m_effort; }
    // "Part of the <name> effort".
    QString help() const;
    // The whole name's width, or the proposed width when less, but never narrower than the symbol
    // with an ellipsis; always its own height.
    QSizeF sizeThatFits(SizeProposal proposal) const;
    // Draws the chip filling `box`'s width, centred in its height.
    void paint(QPainter& painter, const QRectF& box, Scheme scheme) const;

private:
    QString m_effort;
};
