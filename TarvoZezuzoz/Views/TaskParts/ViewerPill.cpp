#include "ViewerPill.h"

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/TaskParts/PriorityChipRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace viewerpill {

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace viewerpill

ViewerPill::ViewerPill(Agent viewer, QWidget* parent) : QWidget(parent), m_viewer(std::move(viewer))
{
    setObjectName(QStringLiteral("ViewerPill"));
    setFixedHeight(pillHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(3, 0, 8, 0);
    row->setSpacing(5);
    row->addWidget(new AgentAvatar(m_viewer, 16, true, false, this), 0, Qt::AlignVCenter);
    const QString text = QCoreApplication::translate("ViewerPill", "%1 is here").arg(QString::fromStdString(m_viewer.firstName()));
    // A crowded header squeezes the pill: the name is cut with an ellipsis, whole in its tooltip.
    m_label = ThemedLabel::elided(text, ThemeColor::of(m_viewer.color), Theme::font(11.5, QFont::Medium), this, QStringLiteral("viewerPill.text"));
    row->addWidget(m_label, 0, Qt::AlignVCenter);
}

QString ViewerPill::text() const
{
    return m_label->text();
}

void ViewerPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    const QRectF box = QRectF(rect());
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(capsule, viewerpill::withOpacity(ThemeColor::of(m_viewer.color).in(*this), 0.12));
}

PriorityChip::PriorityChip(std::optional<std::string> priority, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PriorityChip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setPriority(std::move(priority));
}

void PriorityChip::setPriority(std::optional<std::string> priority)
{
    m_priority = std::move(priority);
    setVisible(m_priority.has_value());
    setToolTip(m_priority ? PriorityChipRules::tooltip(*m_priority) : QString());
    updateGeometry();
    update();
}

QString PriorityChip::text() const
{
    return m_priority ? PriorityChipRules::code(*m_priority) : QString();
}

QColor PriorityChip::textColor() const
{
    switch (m_priority ? PriorityChipRules::tone(*m_priority) : PriorityChipRules::Tone::neutral) {
    case PriorityChipRules::Tone::urgent: return Theme::State::cancelled.in(*this);
    case PriorityChipRules::Tone::next: return Theme::State::awaitingApproval.in(*this);
    case PriorityChipRules::Tone::neutral: break;
    }
    return Theme::textMuted.in(*this);
}

QColor PriorityChip::fillColor() const
{
    if (m_priority && PriorityChipRules::tone(*m_priority) != PriorityChipRules::Tone::neutral)
        return viewerpill::withOpacity(textColor(), 0.13);
    return Theme::fill.in(*this);
}

QSize PriorityChip::sizeHint() const
{
    if (!m_priority)
        return {0, 0};
    const QFontMetrics metrics(Theme::font(10.5, QFont::DemiBold));
    return {metrics.horizontalAdvance(text()) + 10, chipHeight};
}

void PriorityChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 4, 4);
    painter.fillPath(box, fillColor());
    painter.setFont(Theme::font(10.5, QFont::DemiBold));
    painter.setPen(textColor());
    painter.drawText(rect(), Qt::AlignCenter, text());
}
