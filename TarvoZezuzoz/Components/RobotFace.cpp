#include <TarvoZezuzoz/Components/RobotFace.h>

#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

namespace {

double wallSeconds()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000;
}

QRectF centred(double centreX, double centreY, double width, double height)
{
    return {centreX - width / 2, centreY - height / 2, width, height};
}

QPainterPath capsule(const QRectF& box)
{
    QPainterPath path;
    const double radius = qMin(box.width(), box.height()) / 2;
    path.addRoundedRect(box, radius, radius);
    return path;
}

} // namespace

long long BlinkSchedule::counter(double t) const
{
    return static_cast<long long>(std::floor((t + offset) / period));
}

double BlinkSchedule::nextAfter(double t) const
{
    return period * double(counter(t) + 1) - offset;
}

RobotFaceLayout RobotFace::layout(double size, double bob)
{
    const double d = size;
    RobotFaceLayout result;
    result.large = d >= largeSize;
    if (!result.large) {
        result.head = centred(0.5 * d, 0.5 * d, 0.66 * d, 0.52 * d);
        result.headRadius = 0.15 * d;
        result.leftEye = centred(0.5 * d - 0.13 * d, 0.46 * d, 0.12 * d, 0.18 * d);
        result.rightEye = centred(0.5 * d + 0.13 * d, 0.46 * d, 0.12 * d, 0.18 * d);
        result.eyeLine = 0.46 * d;
        return result;
    }
    // At rest the antenna sits 0.02 lower, raised 0.04 higher: 0.06 of travel.
    const double antennaShift = (0.02 - 0.06 * bob) * d;
    result.antennaStick = centred(0.5 * d, 0.27 * d + antennaShift, qMax(0.06 * d, 1.0), 0.16 * d);
    result.antennaBall = centred(0.5 * d, 0.17 * d + antennaShift, 0.14 * d, 0.14 * d);
    result.head = centred(0.5 * d, 0.56 * d, 0.6 * d, 0.46 * d);
    result.headRadius = 0.15 * d;
    result.leftEye = centred(0.5 * d - 0.12 * d, 0.52 * d, 0.1 * d, 0.15 * d);
    result.rightEye = centred(0.5 * d + 0.12 * d, 0.52 * d, 0.1 * d, 0.15 * d);
    result.eyeLine = 0.52 * d;
    result.smile = centred(0.5 * d, 0.67 * d, 0.18 * d, 0.06 * d);
    result.smileLineWidth = qMax(0.05 * d, 1.0);
    return result;
}

RobotFace::RobotFace(ThemeColor color, double size, bool animated, bool online, QWidget* parent)
    : QWidget(parent), m_color(color), m_size(size), m_animated(animated), m_online(online),
      m_blinkTimer(new QTimer(this)), m_blink(new QVariantAnimation(this)), m_bobbing(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Faces side by side do not blink in step: each draws its own rhythm once.
    m_schedule.period = 3 + QRandomGenerator::global()->bounded(3.0);
    m_schedule.offset = QRandomGenerator::global()->bounded(6.0);

    m_blinkTimer->setSingleShot(true);
    connect(m_blinkTimer, &QTimer::timeout, this, [this] {
        m_blink->start();
        scheduleBlink();
    });
    m_blink->setDuration(qRound(blinkSeconds * 1000));
    m_blink->setStartValue(1.0);
    m_blink->setKeyValueAt(0.5, 0.1);
    m_blink->setEndValue(1.0);
    m_blink->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_blink, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_eyeScale = value.toDouble();
        update();
    });

    // One cycle goes up and back down, easing in and out at both ends.
    m_bobbing->setDuration(qRound(2 * bobSeconds * 1000));
    m_bobbing->setStartValue(0.0);
    m_bobbing->setEndValue(1.0);
    m_bobbing->setLoopCount(-1);
    connect(m_bobbing, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_bob = (1 - std::cos(2 * M_PI * value.toDouble())) / 2;
        update();
    });
    // Faces follow the desktop's wish for less motion while they live.
    m_reduceMotion = Motion::shared().reduced();
    connect(&Motion::shared(), &Motion::changed, this, [this] { setReduceMotion(Motion::shared().reduced()); });
    motionChanged();
}

RobotFace::~RobotFace() = default;

void RobotFace::setOnline(bool online)
{
    if (online == m_online)
        return;
    m_online = online;
    motionChanged();
}

void RobotFace::setReduceMotion(bool reduce)
{
    if (reduce == m_reduceMotion)
        return;
    m_reduceMotion = reduce;
    motionChanged();
}

void RobotFace::setHoldStill(bool holdStill)
{
    if (holdStill == m_holdStill)
        return;
    m_holdStill = holdStill;
    motionChanged();
}

bool RobotFace::blinks() const
{
    return m_animated && !m_reduceMotion && !m_holdStill && m_size >= largeSize;
}

bool RobotFace::bobs() const
{
    return blinks() && m_online;
}

bool RobotFace::isBobbing() const
{
    return m_bobbing->state() == QAbstractAnimation::Running;
}

void RobotFace::motionChanged()
{
    if (blinks()) {
        if (!m_blinkTimer->isActive())
            scheduleBlink();
    } else {
        m_blinkTimer->stop();
        m_blink->stop();
        m_eyeScale = 1;
    }
    if (bobs()) {
        if (!isBobbing())
            m_bobbing->start();
    } else {
        m_bobbing->stop();
        m_bob = 0;
    }
    update();
}

void RobotFace::scheduleBlink()
{
    const double now = wallSeconds();
    m_blinkTimer->start(qMax(1, qRound((m_schedule.nextAfter(now) - now) * 1000)));
}

QSize RobotFace::sizeHint() const
{
    const int side = qCeil(m_size);
    return {side, side};
}

void RobotFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    draw(painter, layout(m_size, m_bob), m_color.in(*this), Theme::editorBG.in(*this), m_eyeScale);
}

void RobotFace::draw(QPainter& painter, const RobotFaceLayout& shapes, const QColor& body, const QColor& cut, double eyeScale)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (shapes.antennaStick)
        painter.fillPath(capsule(*shapes.antennaStick), body);
    if (shapes.antennaBall) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(body);
        painter.drawEllipse(*shapes.antennaBall);
    }
    QPainterPath head;
    head.addRoundedRect(shapes.head, shapes.headRadius, shapes.headRadius);
    painter.fillPath(head, body);

    painter.save();
    painter.translate(0, shapes.eyeLine);
    painter.scale(1, eyeScale);
    painter.translate(0, -shapes.eyeLine);
    painter.fillPath(capsule(shapes.leftEye), cut);
    painter.fillPath(capsule(shapes.rightEye), cut);
    painter.restore();

    if (shapes.smile) {
        const QRectF& box = *shapes.smile;
        QPainterPath smile(box.topLeft());
        smile.quadTo(QPointF(box.center().x(), box.bottom() + box.height()), box.topRight());
        QPen pen(cut, shapes.smileLineWidth);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(smile);
    }
    painter.restore();
}
