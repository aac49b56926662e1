#include <TarvoZezuzoz/Components/Buttons.h>

#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

constexpr double titleSize = 12.5;
constexpr double glyphSize = 11;
constexpr double decisionTitleSize = 13;
constexpr double spinnerSize = 12;
constexpr int spinMilliseconds = 1000;

QColor blended(const QColor& from, const QColor& to, double progress)
{
    const auto mix = [progress](float a, float b) { return float(a + (b - a) * progress); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

} // namespace

PrimaryButton::PrimaryButton(const QString& title, std::optional<Symbol> icon, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon)
{
    setText(title);
    setUpForm();
}

PrimaryButton::PrimaryButton(const QString& title, std::optional<Symbol> icon, ThemeColor color, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_color(color)
{
    setText(title);
    setUpForm();
}

void PrimaryButton::setUpForm()
{
    setCursor(Qt::PointingHandCursor);
    if (isDecisionForm()) {
        setFont(Theme::font(decisionTitleSize, QFont::Medium));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The task page's buttons answer the pointer only: no focus ring, no keyboard press.
        setFocusPolicy(Qt::NoFocus);
    } else {
        setFont(Theme::font(titleSize, QFont::Medium));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    m_transition = new QVariantAnimation(this);
    m_transition->setStartValue(0.0);
    m_transition->setEndValue(1.0);
    m_transition->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        update();
    });
    m_spin = new QVariantAnimation(this);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(spinMilliseconds);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_spinnerAngle = value.toDouble();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, [this] { update(); });
    updateAccessibleName();
}

void PrimaryButton::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    const QColor fromFill = shownFill();
    const QString fromTitle = shownTitle();
    m_busy = busy;
    if (busy)
        m_spin->start();
    else
        m_spin->stop();
    // A press begun before the action went under way must not end in a click.
    setDown(false);
    updateAccessibleName();
    updateGeometry();
    startTransition(fromFill, fromTitle);
}

void PrimaryButton::setBusyTitle(std::optional<QString> title)
{
    if (m_busyTitle == title)
        return;
    const QString fromTitle = shownTitle();
    m_busyTitle = std::move(title);
    updateAccessibleName();
    updateGeometry();
    startTransition(shownFill(), fromTitle);
}

QString PrimaryButton::shownTitle() const
{
    return m_busy && m_busyTitle ? *m_busyTitle : text();
}

void PrimaryButton::startTransition(QColor fromFill, QString fromTitle)
{
    m_fromFill = std::move(fromFill);
    m_fromTitle = std::move(fromTitle);
    m_transition->stop();
    // Nobody watches a button that is not on screen: it takes its new look at once.
    m_transition->setDuration(isVisible() ? Motion::shared().duration(transitionMilliseconds) : 0);
    if (m_transition->duration() == 0) {
        m_progress = 1;
        update();
        return;
    }
    m_progress = 0;
    m_transition->start();
}

QColor PrimaryButton::restingFill() const
{
    return restingFill(isEnabled());
}

QColor PrimaryButton::restingFill(bool enabled) const
{
    if (isDecisionForm() && !enabled)
        return Theme::fill.in(*this);
    QColor fill = (m_color ? *m_color : Theme::accent).in(*this);
    if (m_busy)
        fill.setAlphaF(fill.alphaF() * float(busyFillOpacity));
    return fill;
}

QColor PrimaryButton::shownFill() const
{
    return fillBetween(restingFill());
}

QColor PrimaryButton::fillBetween(const QColor& target) const
{
    if (m_progress >= 1 || !m_fromFill.isValid())
        return target;
    return blended(m_fromFill, target, m_progress);
}

QColor PrimaryButton::shownInk() const
{
    if (!isDecisionForm())
        return Theme::onAccent.in(*this);
    return isEnabled() ? QColor(Qt::white) : Theme::textFaint.in(*this);
}

double PrimaryButton::glyphSize() const
{
    return ::glyphSize;
}

int PrimaryButton::spacing() const
{
    return isDecisionForm() ? decisionIconSpacing : iconSpacing;
}

QSize PrimaryButton::sizeHint() const
{
    int width = m_titleAdvance.of(font(), shownTitle(), [](const QFont& font, const QString& title) { return QFontMetrics(font).horizontalAdvance(title); })
        + 2 * sidePadding;
    if (m_icon || m_busy)
        width += qCeil(glyphSize()) + spacing();
    return {width, isDecisionForm() ? decisionHeight : buttonHeight};
}

QSize PrimaryButton::minimumSizeHint() const
{
    return isDecisionForm() ? QSize(2 * sidePadding, decisionHeight) : sizeHint();
}

bool PrimaryButton::hitButton(const QPoint& position) const
{
    return !m_busy && QAbstractButton::hitButton(position);
}

void PrimaryButton::changeEvent(QEvent* event)
{
    // The look being left is the one of the other enabled state, part way there when a change runs.
    if (event->type() == QEvent::EnabledChange)
        startTransition(fillBetween(restingFill(!isEnabled())), shownTitle());
    QAbstractButton::changeEvent(event);
}

void PrimaryButton::updateAccessibleName()
{
    setAccessibleName(shownTitle());
}

void PrimaryButton::paintMark(QPainter& painter, double x, const QColor& ink)
{
    if (m_busy) {
        // The spinner stays white even on the neutral fill of a disabled button.
        const QColor tint = isDecisionForm() ? QColor(Qt::white) : ink;
        const double inset = (glyphSize() - spinnerSize) / 2 + 1;
        const QRectF box(x + inset, (height() - spinnerSize) / 2, spinnerSize - 2, spinnerSize - 2);
        painter.save();
        painter.setPen(QPen(tint, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(box, int(-m_spinnerAngle * 16), 270 * 16);
        painter.restore();
        return;
    }
    if (m_icon)
        painter.drawPixmap(QPointF(x, (height() - glyphSize()) / 2),
                           Icons::pixmap(*m_icon, ink, glyphSize(), devicePixelRatioF()));
}

void PrimaryButton::paintLabel(QPainter& painter, double x, const QString& label, const QColor& ink, double opacity)
{
    painter.save();
    painter.setOpacity(painter.opacity() * opacity);
    painter.setPen(ink);
    painter.drawText(QRectF(x, 0, fontMetrics().horizontalAdvance(label) + 1, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, label);
    painter.restore();
}

void PrimaryButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A compact button that cannot act now fades, so it never looks like one that can; the decision
    // form says so with its neutral fill and faint ink instead.
    if (!isDecisionForm())
        painter.setOpacity(isEnabled() ? 1.0 : Theme::disabledOpacity);
    painter.setRenderHint(QPainter::Antialiasing);
    const int radius = isDecisionForm() ? decisionCornerRadius : cornerRadius;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, shownFill());
    if (isDown() && !isDecisionForm())
        painter.fillPath(shape, Theme::fillSelected.in(*this));

    const QColor ink = shownInk();
    const QString label = shownTitle();
    const bool hasMark = m_icon || m_busy;
    const int textWidth = fontMetrics().horizontalAdvance(label);
    const int contentWidth = textWidth + (hasMark ? qCeil(glyphSize()) + spacing() : 0);
    double x = std::max(double(sidePadding), (width() - contentWidth) / 2.0);
    if (hasMark) {
        paintMark(painter, x, ink);
        x += qCeil(glyphSize()) + spacing();
    }
    if (m_progress < 1 && m_fromTitle != label) {
        paintLabel(painter, x, m_fromTitle, ink, 1 - m_progress);
        paintLabel(painter, x, label, ink, m_progress);
    } else {
        paintLabel(painter, x, label, ink, 1);
    }
}

TextButton::TextButton(const QString& title, QWidget* parent) : QAbstractButton(parent)
{
    setText(title);
    setFont(Theme::font(titleSize));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TextButton::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()) + 2, fontMetrics().height()};
}

void TextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A button that cannot act now fades, so it never looks like one that can.
    painter.setOpacity(isEnabled() ? 1.0 : Theme::disabledOpacity);
    painter.setPen(Theme::accent.in(*this));
    painter.drawText(rect(), Qt::AlignCenter, text());
}
