#include <TarvoZezuzoz/Views/Diff/StepTag.h>

#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace stepTagLook {

constexpr double labelPixelSize = 9.5;
constexpr int sidePadding = 4;
constexpr int boxHeight = 15;
constexpr double cornerRadius = 3;
constexpr double tintOpacity = 0.13;

// The interface font's digits are all one width, so S1 and S8 take the same room.
QFont labelFont()
{
    return Theme::font(labelPixelSize, QFont::Bold);
}

} // namespace stepTagLook

StepTag::StepTag(const ZezuzozTask& task, std::int64_t step, QWidget* parent)
    : QWidget(parent)
    , m_label(label(step))
{
    setObjectName(QStringLiteral("stepTag"));
    setToolTip(help(task, step));
    setAccessibleName(m_label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString StepTag::label(std::int64_t step)
{
    return QStringLiteral("S") + QString::number(step);
}

QString StepTag::help(const ZezuzozTask& task, std::int64_t step)
{
    QString text = tr("Step %1").arg(step);
    const std::int64_t index = step - 1;
    if (index >= 0 && index < std::int64_t(task.plan.size()))
        text += QStringLiteral(": ") + QString::fromStdString(task.plan[std::size_t(index)].text);
    return text;
}

QSize StepTag::boxSize(const QString& label)
{
    const double width = QFontMetricsF(stepTagLook::labelFont()).horizontalAdvance(label);
    return {int(std::ceil(width)) + 2 * stepTagLook::sidePadding, stepTagLook::boxHeight};
}

void StepTag::paint(QPainter& painter, const QRectF& box, const QString& label, Scheme scheme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = Theme::State::planning.in(scheme);
    tint.setAlphaF(float(stepTagLook::tintOpacity * tint.alphaF()));
    QPainterPath shape;
    shape.addRoundedRect(box, stepTagLook::cornerRadius, stepTagLook::cornerRadius);
    painter.fillPath(shape, tint);
    painter.setFont(stepTagLook::labelFont());
    painter.setPen(Theme::State::planning.in(scheme));
    painter.drawText(box, Qt::AlignCenter, label);
    painter.restore();
}

QSize StepTag::sizeHint() const
{
    return boxSize(m_label);
}

void StepTag::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(boxSize(m_label))), m_label, schemeOf(*this));
}
