#include <TarvoZezuzoz/Platform/AppStyle.h>

#include <TarvoZezuzoz/Platform/RasterBands.h>

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace {

bool isOn(QStyle::State state)
{
    return state.testFlag(QStyle::State_On) || state.testFlag(QStyle::State_NoChange);
}

void drawCheckMark(QPainter& painter, const QRectF& box, QStyle::State state, const QColor& color)
{
    QPen pen(color, qMax(1.5, box.width() / 7));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    if (state.testFlag(QStyle::State_NoChange)) {
        painter.drawLine(QPointF(box.left() + box.width() * 0.28, box.center().y()),
            QPointF(box.right() - box.width() * 0.28, box.center().y()));
        return;
    }
    QPainterPath tick;
    tick.moveTo(box.left() + box.width() * 0.26, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.69);
    tick.lineTo(box.left() + box.width() * 0.75, box.top() + box.height() * 0.33);
    painter.drawPath(tick);
}

// The mark's square, centred in RECT, on whole pixels so its one-pixel border stays sharp.
QRectF indicatorBox(const QRect& rect)
{
    const int side = qMin(rect.width(), rect.height()) - 1;
    const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
    return QRectF(square).adjusted(0.5, 0.5, -0.5, -0.5);
}

void drawIndicator(QPainter& painter, const QStyleOption& option, bool round)
{
    const IndicatorColors colors = indicatorColors(option.palette, option.state);
    const QRectF box = indicatorBox(option.rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors.border, 1));
    painter.setBrush(colors.fill);
    if (round)
        painter.drawEllipse(box);
    else
        painter.drawRoundedRect(box, 3, 3);
    if (isOn(option.state)) {
        if (round) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colors.mark);
            const double dot = box.width() * 0.4;
            painter.drawEllipse(QRectF(box.center().x() - dot / 2, box.center().y() - dot / 2, dot, dot));
        } else {
            drawCheckMark(painter, box, option.state, colors.mark);
        }
    }
    painter.restore();
}

// A tool button with text whose menu opens at once: Fusion puts its arrow in the bottom corner,
// over the text.
bool hasCornerArrow(const QStyleOptionToolButton& button)
{
    return button.features.testFlag(QStyleOptionToolButton::HasMenu) && !button.features.testFlag(QStyleOptionToolButton::MenuButtonPopup)
           && button.toolButtonStyle != Qt::ToolButtonIconOnly && !button.text.isEmpty();
}

} // namespace

IndicatorColors indicatorColors(const QPalette& palette, QStyle::State state)
{
    const QPalette::ColorGroup group = state.testFlag(QStyle::State_Enabled) ? QPalette::Active : QPalette::Disabled;
    if (isOn(state)) {
        const QColor accent = palette.color(group, QPalette::Highlight);
        return {accent, accent, palette.color(group, QPalette::HighlightedText)};
    }
    // Text at a little over half strength stands out from the base in either scheme, and a hovered
    // mark a little more; a disabled palette's text is faint already.
    QColor border = palette.color(group, QPalette::Text);
    if (group == QPalette::Active)
        border.setAlphaF(state.testFlag(QStyle::State_MouseOver) ? 0.75F : 0.55F);
    return {border, palette.color(group, QPalette::Base), palette.color(group, QPalette::Text)};
}

AppStyle::AppStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
    const QWidget* widget) const
{
    if (option && painter && (element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton)) {
        drawIndicator(*painter, *option, element == PE_IndicatorRadioButton);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

// The button's face across its whole width, its label in all but the arrow's room, and the arrow
// centred in that room.
void AppStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
    const QWidget* widget) const
{
    // A scroll bar beside a page runs the page's height, and its groove and handle are gradients
    // that long, outlined down both sides: drawn whole, each one woke Qt's pool and waited for it.
    if (control == CC_ScrollBar && option && painter && option->rect.height() > option->rect.width()) {
        RasterBands::draw(
            *painter, option->rect, [&](QPainter& onBand) { QProxyStyle::drawComplexControl(control, option, &onBand, widget); },
            RasterBands::outlineDeviceLines);
        return;
    }
    const auto* button = control == CC_ToolButton ? qstyleoption_cast<const QStyleOptionToolButton*>(option) : nullptr;
    if (button && widget && widget->property(hidesMenuArrow).toBool()) {
        QStyleOptionToolButton plain(*button);
        plain.features &= ~(QStyleOptionToolButton::HasMenu | QStyleOptionToolButton::MenuButtonPopup);
        QProxyStyle::drawComplexControl(control, &plain, painter, widget);
        return;
    }
    if (!button || !painter || !hasCornerArrow(*button)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    QStyleOptionToolButton face(*button);
    face.features &= ~QStyleOptionToolButton::HasMenu;
    face.text.clear();
    face.icon = QIcon();
    QProxyStyle::drawComplexControl(control, &face, painter, widget);

    QStyleOptionToolButton label(*button);
    label.features &= ~QStyleOptionToolButton::HasMenu;
    label.rect.setRight(label.rect.right() - menuArrowRoom + 4);
    proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);

    QStyleOption arrow(*button);
    arrow.rect = QRect(button->rect.right() - menuArrowRoom + 1, button->rect.top(), menuArrowRoom - 4, button->rect.height());
    proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
}

QSize AppStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size, const QWidget* widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_ToolButton)
        if (const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
            button && hasCornerArrow(*button) && !(widget && widget->property(hidesMenuArrow).toBool()))
            result.rwidth() += menuArrowRoom;
    return result;
}
