#include <TarvoZezuzoz/Components/SecondaryButton.h>

#include <TarvoZezuzoz/Components/FittedText.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/RasterBands.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QEvent>
#include <QFontMetricsF>
#include <QtMath>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

SecondaryButton::SecondaryButton(const QString& title, QWidget* parent) : SecondaryButton(title, Form::compact, parent)
{
}

SecondaryButton::SecondaryButton(const QString& title, Form form, QWidget* parent) : QAbstractButton(parent), m_form(form)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    if (form == Form::decision) {
        setFont(Theme::font(13, QFont::Medium));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFocusPolicy(Qt::NoFocus);
    } else {
        setFont(Theme::font(12.5, QFont::Medium));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    m_fade = new QVariantAnimation(this);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toDouble();
        update();
    });
    m_opacity = restingOpacity();
}

void SecondaryButton::setSymbol(std::optional<Symbol> symbol)
{
    m_symbol = symbol;
    updateGeometry();
    update();
}

int SecondaryButton::symbolRoom() const
{
    return m_symbol ? iconSize + iconSpacing : 0;
}

double SecondaryButton::restingOpacity() const
{
    if (isEnabled())
        return 1;
    return m_form == Form::decision ? decisionDisabledOpacity : Theme::disabledOpacity;
}

QSize SecondaryButton::sizeHint() const
{
    // The title's exact advance, rounded up: at a fractional font size the whole-pixel advance falls
    // short of it, and the title would be cut to an ellipsis in the very room measured for it.
    const int title = m_titleAdvance.of(font(), text(), [](const QFont& font, const QString& shown) { return qCeil(QFontMetricsF(font).horizontalAdvance(shown)); })
        + symbolRoom();
    if (m_form == Form::decision)
        return {title + 2 * decisionSidePadding, decisionHeight};
    return {title + 2 * sidePadding, buttonHeight};
}

QSize SecondaryButton::minimumSizeHint() const
{
    return m_form == Form::decision ? QSize(2 * decisionSidePadding, decisionHeight) : sizeHint();
}

void SecondaryButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        m_fade->stop();
        // Nobody watches a button that is not on screen: it takes its new look at once.
        m_fade->setDuration(isVisible() ? Motion::shared().duration(transitionMilliseconds) : 0);
        m_fade->setStartValue(m_opacity);
        m_fade->setEndValue(restingOpacity());
        if (m_fade->duration() == 0)
            m_opacity = restingOpacity();
        else
            m_fade->start();
        update();
    }
    QAbstractButton::changeEvent(event);
}

void SecondaryButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A button that cannot act now fades, so it never looks like one that can.
    painter.setOpacity(m_opacity);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool decision = m_form == Form::decision;
    const int radius = decision ? decisionCornerRadius : cornerRadius;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    const QColor face = (isDown() && !decision ? Theme::fillSelected : Theme::fill).in(*this);
    const QColor stroke = Theme::stroke.in(*this);
    // Antialiased in one go, the rounded face's edges were enough spans to wake Qt's pool.
    RasterBands::draw(
        painter, rect(),
        [&](QPainter& onBand) {
            onBand.setRenderHint(QPainter::Antialiasing);
            onBand.fillPath(shape, face);
            onBand.setPen(QPen(stroke, 1));
            onBand.drawPath(shape);
        },
        RasterBands::shapeDeviceLines);
    const QColor ink = Theme::text.in(*this);
    painter.setPen(ink);
    const int padding = decision ? decisionSidePadding : sidePadding;
    const QString shown = FittedText::shown(font(), text(), width() - 2 * padding - symbolRoom());
    if (!m_symbol) {
        painter.drawText(rect().adjusted(padding, 0, -padding, 0), Qt::AlignCenter | Qt::TextDontClip, shown);
        return;
    }
    // The symbol and the title sit together in the middle, as one label.
    const double textWidth = QFontMetricsF(font()).horizontalAdvance(shown);
    const double x = std::max(double(padding), (width() - textWidth - symbolRoom()) / 2.0);
    painter.drawPixmap(QPointF(x, (height() - iconSize) / 2.0), Icons::pixmap(*m_symbol, ink, iconSize, devicePixelRatioF()));
    painter.drawText(QRectF(x + symbolRoom(), 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, shown);
}
