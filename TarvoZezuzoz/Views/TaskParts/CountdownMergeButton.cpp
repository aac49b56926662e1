#include <TarvoZezuzoz/Views/TaskParts/CountdownMergeButton.h>

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/TaskParts/MergeGateRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/ShownAges.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskButtons.h>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <limits>

using namespace SymbolLiterals;

namespace {

constexpr double countdownFontSize = 13;
constexpr double countdownBoltSize = 11;
constexpr int countdownPadding = 14;
constexpr int countdownSpacing = 6;
constexpr double countdownCorner = 8;
constexpr double countdownTrackOpacity = 0.4;
constexpr int countdownLookSpacing = 8;
constexpr int countdownFadeMilliseconds = 200;

constexpr int holdNoticeSpacing = 7;
constexpr double holdNoticeFontSize = 12;
constexpr double holdNoticeCorner = 8;
// The failed red of the code host's checks, which the hold notice borrows.
constexpr ThemeColor holdNoticeRed = ThemeColor::hex(0xCF222E, 0xF85149);

QString countdownBarText(int number, int seconds)
{
    return QStringLiteral("Merging #%1 in %2s").arg(number).arg(seconds);
}

// The text with every digit as a zero: its width does not change as the count goes down.
QString countdownSteadyText(QString text)
{
    for (QChar& character : text)
        if (character.isDigit())
            character = QLatin1Char('0');
    return text;
}

std::chrono::milliseconds countdownDelayUntil(Clock::Wall::time_point moment, Clock::Wall::time_point now)
{
    const auto delay = std::chrono::ceil<std::chrono::milliseconds>(moment - now);
    return std::max(delay, std::chrono::milliseconds(0));
}

} // namespace

CountdownBar::CountdownBar(QWidget* parent) : QWidget(parent), m_drain(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("countdown.bar"));
    setFont(Theme::font(countdownFontSize, QFont::Medium));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_drain->setEasingCurve(QEasingCurve::Linear);
    m_drain->setStartValue(1.0);
    m_drain->setEndValue(0.0);
    connect(m_drain, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&Motion::shared(), &Motion::changed, this, &CountdownBar::restartMotion);
}

void CountdownBar::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void CountdownBar::drain(double fraction, std::chrono::milliseconds duration)
{
    m_startFraction = fraction;
    m_duration = std::max<std::int64_t>(1, duration.count());
    m_since.start();
    restartMotion();
    update();
}

// The fill follows the time since the drain began; the animation only asks for repaints, so it runs
// only while the bar is on screen and motion is wanted, and otherwise the bar steps with its text.
void CountdownBar::restartMotion()
{
    m_drain->stop();
    const std::int64_t left = m_since.isValid() ? m_duration - m_since.elapsed() : 0;
    if (left <= 0 || !isVisible() || Motion::shared().reduced())
        return;
    m_drain->setDuration(int(std::min<std::int64_t>(left, std::numeric_limits<int>::max())));
    m_drain->start();
}

double CountdownBar::filledFraction() const
{
    if (!m_since.isValid())
        return 0;
    const double passed = double(m_since.elapsed()) / double(m_duration);
    return m_startFraction * std::clamp(1.0 - passed, 0.0, 1.0);
}

bool CountdownBar::animating() const
{
    return m_drain->state() == QAbstractAnimation::Running;
}

void CountdownBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    restartMotion();
}

void CountdownBar::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_drain->stop();
}

QSize CountdownBar::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(countdownSteadyText(m_text));
    return {textWidth + qCeil(countdownBoltSize) + countdownSpacing + 2 * countdownPadding, barHeight};
}

QSize CountdownBar::minimumSizeHint() const
{
    return sizeHint();
}

void CountdownBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), countdownCorner, countdownCorner);
    painter.setClipPath(shape);
    QColor track = Theme::approve.in(*this);
    track.setAlphaF(float(countdownTrackOpacity));
    painter.fillRect(rect(), track);
    painter.fillRect(QRectF(0, 0, width() * filledFraction(), height()), Theme::approve.in(*this));

    const int textWidth = fontMetrics().horizontalAdvance(countdownSteadyText(m_text));
    const double contentWidth = countdownBoltSize + countdownSpacing + textWidth;
    double x = (width() - contentWidth) / 2.0;
    const QColor ink = Qt::white;
    painter.drawPixmap(QPointF(x, (height() - countdownBoltSize) / 2), Icons::pixmap("bolt.fill"_symbol, ink, countdownBoltSize, devicePixelRatioF()));
    x += countdownBoltSize + countdownSpacing;
    painter.setPen(ink);
    painter.drawText(QRectF(x, 0, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

CountdownMergeButton::CountdownMergeButton(Clock& clock, int number, TimePoint mergeAt, std::optional<TimePoint> from,
                                           QWidget* parent)
    : QWidget(parent),
      m_clock(clock),
      m_number(number),
      m_mergeAt(mergeAt),
      m_totalSeconds(drainTotalSeconds(mergeAt, from)),
      m_looks(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("countdown"));
    m_looks->setContentsMargins(0, 0, 0, 0);
    m_looks->addWidget(buildCounting());
    // Busy, it takes no clicks: the factory is merging and nothing is left to press.
    m_merging = new PrimaryButton(QStringLiteral("Merge"), "arrow.triangle.merge"_symbol, Theme::approve, this);
    m_merging->setObjectName(QStringLiteral("countdown.merging"));
    m_merging->setBusyTitle(QStringLiteral("Merging #%1…").arg(number));
    m_merging->setBusy(true);
    m_looks->addWidget(m_merging);

    const auto now = m_clock.wallNow();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_mergeAt - now);
    m_bar->drain(drainFraction(m_mergeAt, m_totalSeconds, now), std::max(left, std::chrono::milliseconds(0)));
    refresh();
    scheduleNextMoment();
    fadeIn();
}

void CountdownMergeButton::fadeIn()
{
    const int duration = Motion::shared().duration(countdownFadeMilliseconds);
    if (duration == 0)
        return;
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(duration);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Once in, the button draws straight to the screen again.
    connect(fade, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QWidget* CountdownMergeButton::buildCounting()
{
    auto* counting = new QWidget(this);
    auto* column = new QVBoxLayout(counting);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(countdownLookSpacing);
    m_bar = new CountdownBar(counting);
    column->addWidget(m_bar);
    m_hold = new SecondaryButton(QStringLiteral("Hold"), SecondaryButton::Form::decision, counting);
    m_hold->setObjectName(QStringLiteral("countdown.hold"));
    m_mergeNow = new SecondaryButton(QStringLiteral("Merge now"), SecondaryButton::Form::decision, counting);
    m_mergeNow->setObjectName(QStringLiteral("countdown.mergeNow"));
    connect(m_hold, &QAbstractButton::clicked, this, &CountdownMergeButton::hold);
    connect(m_mergeNow, &QAbstractButton::clicked, this, &CountdownMergeButton::mergeNow);
    column->addWidget(new DecisionButtons({m_hold, m_mergeNow}, counting));
    return counting;
}

void CountdownMergeButton::setHolding(bool holding)
{
    if (holding == m_holding)
        return;
    m_holding = holding;
    // A disabled decision button is drawn at half opacity and ignores clicks.
    m_hold->setEnabled(!holding);
    m_mergeNow->setEnabled(!holding);
}

bool CountdownMergeButton::showsMerging() const
{
    return m_looks->currentWidget() == m_merging;
}

void CountdownMergeButton::refresh()
{
    m_seconds = countdownSeconds(m_mergeAt, m_clock.wallNow());
    if (!m_seconds) {
        m_looks->setCurrentWidget(m_merging);
        return;
    }
    m_bar->setText(countdownBarText(m_number, *m_seconds));
    m_bar->setAccessibleName(QStringLiteral("Merging #%1 in %2 seconds").arg(m_number).arg(*m_seconds));
}

void CountdownMergeButton::scheduleNextMoment()
{
    const auto now = m_clock.wallNow();
    const auto next = nextCountdownMoment(m_mergeAt, now);
    if (!next)
        return;
    m_clock.after(countdownDelayUntil(*next, now), this, [this] {
        refresh();
        scheduleNextMoment();
    });
}

MergeHoldNotice::MergeHoldNotice(Wire::MergeHold hold, AppState& state, QWidget* parent)
    : QWidget(parent), m_hold(std::move(hold)), m_text(new ThemedLabel(QString(), Theme::text, Theme::font(holdNoticeFontSize), this)),
      m_ages(new ShownAges(
          state.clock(), state.factory(), [this] { showText(); }, this))
{
    showText();
    setObjectName(QStringLiteral("gate.hold"));
    m_text->setObjectName(QStringLiteral("gate.hold.text"));
    m_text->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(holdNoticeSpacing);
    layout->addWidget(new SymbolView("hand.raised.fill"_symbol, holdNoticeRed, holdNoticeFontSize, this), 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
}

void MergeHoldNotice::showText()
{
    m_text->setText(QString::fromStdString(mergeHoldText(m_hold, m_ages->fresh().ago(m_hold.at))));
}

QString MergeHoldNotice::text() const
{
    return m_text->text();
}

void MergeHoldNotice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = holdNoticeRed.in(*this);
    fill.setAlphaF(0.10f);
    QColor edge = holdNoticeRed.in(*this);
    edge.setAlphaF(0.35f);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, holdNoticeCorner, holdNoticeCorner);
}
