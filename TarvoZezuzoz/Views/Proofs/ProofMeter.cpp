#include "ProofMeter.h"

#include "ProofLooks.h"

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QEvent>
#include <QPainter>

#include <algorithm>

ProofMeter::ProofMeter(std::vector<DoneCriterion> criteria, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("proofMeter"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Its colours come from its window's scheme, which a change of scheme may reach after this
    // widget's own palette.
    Theme::follow(*this, [this](QWidget&, Scheme) { forgetDrawing(); });
    setCriteria(std::move(criteria));
}

void ProofMeter::setCriteria(std::vector<DoneCriterion> criteria)
{
    if (criteria == m_criteria && !m_criteria.empty())
        return;
    m_criteria = std::move(criteria);
    const auto proven = std::ranges::count(m_criteria, DoneCriterion::Status::proven, &DoneCriterion::status);
    setToolTip(tr("%1 of %2 proven").arg(proven).arg(m_criteria.size()));
    updateGeometry();
    forgetDrawing();
}

void ProofMeter::forgetDrawing()
{
    m_drawn = {};
    update();
}

void ProofMeter::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        forgetDrawing();
    QWidget::changeEvent(event);
}

QSize ProofMeter::sizeHint() const
{
    const int count = std::min(static_cast<int>(m_criteria.size()), mostCapsules);
    return {count * capsuleWidth + std::max(0, count - 1) * spacing, capsuleHeight + 4};
}

void ProofMeter::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    if (m_drawn.isNull() || m_drawn.deviceIndependentSize() != QSizeF(size()) || m_drawn.devicePixelRatio() != ratio) {
        m_drawn = QPixmap((QSizeF(size()) * ratio).toSize());
        m_drawn.setDevicePixelRatio(ratio);
        m_drawn.fill(Qt::transparent);
        QPainter painter(&m_drawn);
        paintCapsules(painter);
    }
    QPainter(this).drawPixmap(0, 0, m_drawn);
}

void ProofMeter::paintCapsules(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    // A rounded rectangle drawn as one: a path of each capsule built from arcs drew the two hundred
    // capsules of a long list in half as long again.
    painter.setPen(Qt::NoPen);
    const double top = (height() - capsuleHeight) / 2.0;
    // Each criterion has an equal slot of the strip; a narrow slot keeps a third of it as the gap.
    const double slot = (sizeHint().width() + spacing) / static_cast<double>(std::max<std::size_t>(1, m_criteria.size()));
    const double gap = std::min<double>(spacing, slot / 3);
    const double width = slot - gap;
    const double radius = std::min<double>(capsuleHeight, width) / 2.0;
    double left = 0;
    for (const DoneCriterion& criterion : m_criteria) {
        const ProofRules::CriterionLook look = ProofRules::criterionLook(criterion);
        QColor fill = look.tone == ProofRules::Tone::faint ? Theme::fillSelected.in(*this) : ProofLooks::color(look.tone).in(*this);
        fill.setAlphaF(fill.alphaF() * static_cast<float>(look.meterOpacity));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(left, top, width, capsuleHeight), radius, radius);
        left += slot;
    }
}
