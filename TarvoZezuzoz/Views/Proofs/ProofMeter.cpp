#include "ProofMeter.h"

#include "ProofLooks.h"

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

ProofMeter::ProofMeter(std::vector<DoneCriterion> criteria, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("proofMeter"));
    // Narrower than it likes where its line has less room, as in the task page's rail: held at
    // its full width, twenty capsules and a heading made their card wider than the rail, whose
    // rows were then squeezed onto each other.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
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

// The least it narrows to: a slot of `leastSlot` for each capsule it shows at full width.
QSize ProofMeter::minimumSizeHint() const
{
    const int count = std::min(static_cast<int>(m_criteria.size()), mostCapsules);
    return {count * leastSlot, capsuleHeight + 4};
}

namespace {

// Strips drawn lately, for every meter of the same size, scale and capsule colours: each task page
// opened drew its meters' hundreds of capsules again, a millisecond or more of its first paint.
constexpr std::size_t keptStrips = 4;

struct DrawnStrip {
    QSize size;
    qreal ratio;
    std::vector<QColor> fills;
    QPixmap strip;
};

std::vector<DrawnStrip>& drawnStrips()
{
    static std::vector<DrawnStrip> strips;
    return strips;
}

} // namespace

void ProofMeter::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    if (m_drawn.isNull() || m_drawn.deviceIndependentSize() != QSizeF(size()) || m_drawn.devicePixelRatio() != ratio)
        m_drawn = strip(ratio);
    QPainter(this).drawPixmap(0, 0, m_drawn);
}

QPixmap ProofMeter::strip(qreal ratio) const
{
    std::vector<QColor> fills;
    fills.reserve(m_criteria.size());
    for (const DoneCriterion& criterion : m_criteria) {
        const ProofRules::CriterionLook look = ProofRules::criterionLook(criterion);
        QColor fill = look.tone == ProofRules::Tone::faint ? Theme::fillSelected.in(*this) : ProofLooks::color(look.tone).in(*this);
        fill.setAlphaF(fill.alphaF() * static_cast<float>(look.meterOpacity));
        fills.push_back(fill);
    }
    std::vector<DrawnStrip>& strips = drawnStrips();
    const auto found = std::ranges::find_if(strips, [&](const DrawnStrip& drawn) {
        return drawn.size == size() && drawn.ratio == ratio && drawn.fills == fills;
    });
    if (found != strips.end()) {
        std::rotate(strips.begin(), found, found + 1);
        return strips.front().strip;
    }
    QPixmap drawn((QSizeF(size()) * ratio).toSize());
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    QPainter painter(&drawn);
    paintCapsules(painter, fills);
    painter.end();
    if (strips.size() == keptStrips)
        strips.pop_back();
    strips.insert(strips.begin(), DrawnStrip{size(), ratio, std::move(fills), drawn});
    return drawn;
}

void ProofMeter::paintCapsules(QPainter& painter, const std::vector<QColor>& fills) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    // A rounded rectangle drawn as one: a path of each capsule built from arcs drew the two hundred
    // capsules of a long list in half as long again.
    painter.setPen(Qt::NoPen);
    const double top = (height() - capsuleHeight) / 2.0;
    // Each criterion has an equal slot of the strip; a narrow slot keeps a third of it as the gap.
    const double slot = (width() + spacing) / static_cast<double>(std::max<std::size_t>(1, fills.size()));
    const double gap = std::min<double>(spacing, slot / 3);
    const double width = slot - gap;
    const double radius = std::min<double>(capsuleHeight, width) / 2.0;
    double left = 0;
    for (const QColor& fill : fills) {
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(left, top, width, capsuleHeight), radius, radius);
        left += slot;
    }
}
