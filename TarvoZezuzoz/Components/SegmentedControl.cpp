#include <TarvoZezuzoz/Components/SegmentedControl.h>

#include <TarvoZezuzoz/Platform/Theme.h>

#include <QEnterEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int padding = 10;
constexpr int segmentHeight = 22;
constexpr double wellRadius = 7;
constexpr double faceRadius = 5;
// The chosen segment's face: white on the light well, a clear lift on the dark one.
constexpr ThemeColor chosenFace{Rgba::white(1), Rgba::white(0.16)};

QFont chosenFont(QFont font)
{
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

SegmentButton::SegmentButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Measured in the chosen weight, so that choosing a segment never moves the others.
QSize SegmentButton::sizeHint() const
{
    const QFontMetrics metrics(chosenFont(font()));
    return {metrics.horizontalAdvance(text()) + 2 * padding, std::max(segmentHeight, metrics.height() + 8)};
}

void SegmentButton::paintEvent(QPaintEvent*)
{
    const Scheme scheme = schemeOf(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(Theme::disabledOpacity);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (isChecked()) {
        painter.setPen(QPen(Theme::stroke.in(scheme), 1));
        painter.setBrush(chosenFace.in(scheme));
        painter.drawRoundedRect(face, faceRadius, faceRadius);
    } else if (m_hovered) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::fillSubtle.in(scheme));
        painter.drawRoundedRect(face, faceRadius, faceRadius);
    }
    painter.setFont(isChecked() ? chosenFont(font()) : font());
    painter.setPen((isChecked() ? Theme::text : Theme::textMuted).in(scheme));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void SegmentButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SegmentButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

SegmentedControl::SegmentedControl(QWidget* parent) : QWidget(parent), m_row(new QHBoxLayout(this)), m_group(new QButtonGroup(this))
{
    m_row->setContentsMargins(2, 2, 2, 2);
    m_row->setSpacing(2);
    m_group->setExclusive(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

SegmentButton* SegmentedControl::addSegment(const QString& text, int id)
{
    auto* segment = new SegmentButton(text, this);
    m_group->addButton(segment, id);
    m_row->addWidget(segment);
    return segment;
}

void SegmentedControl::choose(int id)
{
    if (QAbstractButton* segment = m_group->button(id))
        segment->setChecked(true);
}

void SegmentedControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::fill.in(schemeOf(palette())));
    painter.drawRoundedRect(QRectF(rect()), wellRadius, wellRadius);
}
