#include "CriterionMark.h"

#include "ProofLooks.h"

#include <TarvoZezuzoz/Components/TurnAnimation.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QPainter>

namespace {

// The mark's box, the glyph a pixel below its top so it sits on the text's first line.
constexpr QSize box(16, 17);
constexpr QRectF glyph(0, 1, 16, 16);
// The arc is smaller than the seal, centred on the glyph.
constexpr double arcSide = 12;

} // namespace

CriterionMark::CriterionMark(QWidget* parent) : QWidget(parent), m_turn(new ShownTurn(*this))
{
    setObjectName(QStringLiteral("criterion.icon"));
    setFixedSize(box);
}

void CriterionMark::setStatus(DoneCriterion::Status status, const ProofRules::CriterionLook& look)
{
    m_status = status;
    m_seal = look.symbol.empty() ? std::nullopt : std::optional<Symbol>(ProofLooks::symbol(look.symbol));
    m_color = ProofLooks::color(look.tone);
    m_turn->setOn(status == DoneCriterion::Status::proving);
    update();
}

bool CriterionMark::isTurning() const
{
    return m_turn->isTurning();
}

void CriterionMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_seal)
        paintSeal(painter);
    else if (m_status == DoneCriterion::Status::proving)
        paintArc(painter);
    else
        paintCircle(painter);
}

void CriterionMark::paintSeal(QPainter& painter) const
{
    painter.drawPixmap(glyph.topLeft(), Icons::pixmap(*m_seal, m_color.in(*this), glyph.width(), devicePixelRatioF()));
}

// A faint full circle under a quarter of it in the muted text colour, which turns.
void CriterionMark::paintArc(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const double line = qMax(1.5, arcSide / 8);
    const QPointF corner = glyph.center() - QPointF(arcSide / 2, arcSide / 2);
    const QRectF circle(corner + QPointF(line / 2, line / 2), QSizeF(arcSide - line, arcSide - line));
    QColor track = Theme::textMuted.in(*this);
    track.setAlphaF(0.25f);
    painter.setPen(QPen(track, line));
    painter.drawEllipse(circle);
    QPen arc(Theme::textMuted.in(*this), line);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    painter.drawArc(circle, qRound((90 - m_turn->angle()) * 16), -100 * 16);
}

void CriterionMark::paintCircle(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::textFaint.in(*this), 1.2));
    painter.drawEllipse(glyph.adjusted(2.1, 2.1, -2.1, -2.1));
}
