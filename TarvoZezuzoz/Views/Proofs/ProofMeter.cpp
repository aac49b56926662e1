#include "ProofMeter.h"

#include "ProofLooks.h"

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QEvent>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRgba64>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <map>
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

ProofMeter::Capsules ProofMeter::capsules(QSize size, std::size_t count)
{
    const double top = (size.height() - capsuleHeight) / 2.0;
    // Each criterion has an equal slot of the strip; a narrow slot keeps a third of it as the gap.
    const double slot = (size.width() + spacing) / static_cast<double>(std::max<std::size_t>(1, count));
    const double gap = std::min<double>(spacing, slot / 3);
    const double width = slot - gap;
    Capsules capsules{{}, std::min<double>(capsuleHeight, width) / 2.0};
    capsules.places.reserve(count);
    double left = 0;
    for (std::size_t index = 0; index < count; ++index) {
        capsules.places.emplace_back(left, top, width, capsuleHeight);
        left += slot;
    }
    return capsules;
}

QColor ProofMeter::fill(const DoneCriterion& criterion, const QWidget& meter)
{
    const ProofRules::CriterionLook look = ProofRules::criterionLook(criterion);
    QColor fill = look.tone == ProofRules::Tone::faint ? Theme::fillSelected.in(meter) : ProofLooks::color(look.tone).in(meter);
    fill.setAlphaF(fill.alphaF() * static_cast<float>(look.meterOpacity));
    return fill;
}

namespace {

// Strips drawn lately, for every meter of the same size, scale and capsule colours: each task page
// opened drew its meters' hundreds of capsules again, a millisecond or more of its first paint.
constexpr std::size_t keptStrips = 4;

struct DrawnStrip {
    QSize size;
    qreal ratio;
    std::vector<QColor> fills;
    QImage strip;
};

std::vector<DrawnStrip>& drawnStrips()
{
    static std::vector<DrawnStrip> strips;
    return strips;
}

// Qt's painter places a shape's outline to a 64th of a device pixel: capsules of one colour whose
// left edges lie at the same 64th within their pixels cover the same pixels, moved by whole ones.
constexpr int placesInAPixel = 64;

// A capsule as drawn once and stamped wherever a capsule of its colour starts at its place in a pixel.
struct StampKey {
    QRgba64 fill;
    int within;
    friend bool operator<(const StampKey& one, const StampKey& other)
    {
        return std::pair(quint64(one.fill), one.within) < std::pair(quint64(other.fill), other.within);
    }
};

QPoint wholePixel(QPointF at)
{
    return {static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y()))};
}

// The stamps of a strip: each distinct capsule drawn once, one below the other, as the capsule it
// stands for draws where a whole pixel of the strip is the stamp's corner; the others copy it.
class Stamps {
public:
    Stamps(const ProofMeter::Capsules& capsules, const std::vector<QColor>& fills, qreal ratio)
        : m_cell(static_cast<int>(std::ceil(capsules.places.front().width() * ratio)) + 2,
                 static_cast<int>(std::ceil(ProofMeter::capsuleHeight * ratio)) + 2)
    {
        std::map<StampKey, std::size_t> found;
        std::vector<std::size_t> drawnFrom;
        m_stampOf.reserve(fills.size());
        for (std::size_t index = 0; index < fills.size(); ++index) {
            const double left = capsules.places[index].left() * ratio;
            const StampKey key{fills[index].rgba64(), static_cast<int>(std::lround((left - std::floor(left)) * placesInAPixel))};
            const auto [stamp, added] = found.try_emplace(key, drawnFrom.size());
            if (added)
                drawnFrom.push_back(index);
            m_stampOf.push_back(stamp->second);
        }
        m_sheet = QImage(m_cell.width(), m_cell.height() * static_cast<int>(drawnFrom.size()), QImage::Format_ARGB32_Premultiplied);
        m_sheet.fill(Qt::transparent);
        QPainter painter(&m_sheet);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (std::size_t stamp = 0; stamp < drawnFrom.size(); ++stamp) {
            const QRectF& place = capsules.places[drawnFrom[stamp]];
            const QPoint corner = wholePixel(place.topLeft() * ratio) - QPoint(0, row(stamp).top());
            painter.setTransform(QTransform(ratio, 0, 0, ratio, -corner.x(), -corner.y()));
            painter.setBrush(fills[drawnFrom[stamp]]);
            painter.drawRoundedRect(place, capsules.radius, capsules.radius);
        }
    }

    // Capsule `index`'s drawing, on `strip` in device pixels, with its corner at `corner`.
    void stamp(QPainter& strip, std::size_t index, QPoint corner) const { strip.drawImage(corner, m_sheet, row(m_stampOf[index])); }

private:
    QRect row(std::size_t stamp) const { return {QPoint(0, static_cast<int>(stamp) * m_cell.height()), m_cell}; }

    QSize m_cell;
    std::vector<std::size_t> m_stampOf;
    QImage m_sheet;
};

} // namespace

// The capsules in their colours, in list order, each over the one before where they share a pixel.
// Two hundred capsules drawn one by one as antialiased shapes were five million instructions of a
// task page's first paint; each distinct one drawn once and copied to the others costs a third of
// that where the strip is narrowed, and about a seventh at its full width, where their places repeat.
QImage ProofMeter::drawCapsules(QSize size, qreal ratio, const std::vector<QColor>& fills)
{
    QImage strip((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    if (!fills.empty() && !strip.isNull()) {
        const Capsules capsules = ProofMeter::capsules(size, fills.size());
        const Stamps stamps(capsules, fills, ratio);
        QPainter painter(&strip);
        for (std::size_t index = 0; index < fills.size(); ++index)
            stamps.stamp(painter, index, wholePixel(capsules.places[index].topLeft() * ratio));
    }
    strip.setDevicePixelRatio(ratio);
    return strip;
}

void ProofMeter::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    if (m_drawn.isNull() || m_drawn.deviceIndependentSize() != QSizeF(size()) || m_drawn.devicePixelRatio() != ratio)
        m_drawn = strip(ratio);
    QPainter(this).drawImage(0, 0, m_drawn);
}

QImage ProofMeter::strip(qreal ratio) const
{
    std::vector<QColor> fills;
    fills.reserve(m_criteria.size());
    for (const DoneCriterion& criterion : m_criteria)
        fills.push_back(fill(criterion, *this));
    std::vector<DrawnStrip>& strips = drawnStrips();
    const auto found = std::ranges::find_if(strips, [&](const DrawnStrip& drawn) {
        return drawn.size == size() && drawn.ratio == ratio && drawn.fills == fills;
    });
    if (found != strips.end()) {
        std::rotate(strips.begin(), found, found + 1);
        return strips.front().strip;
    }
    QImage drawn = drawCapsules(size(), ratio, fills);
    if (strips.size() == keptStrips)
        strips.pop_back();
    strips.insert(strips.begin(), DrawnStrip{size(), ratio, std::move(fills), drawn});
    return drawn;
}
