#include <TarvoZezuzoz/Views/TaskParts/CountdownMergeButton.h>

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/SecondaryButton.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/MergeGateRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVariantAnimation>

using namespace SymbolLiterals;

namespace {

constexpr double barFontSize = 13;
constexpr double boltSize = 11;
constexpr int barPadding = 14;
constexpr int barSpacing = 6;
constexpr double barCorner = 8;
constexpr double trackOpacity = 0.4;
constexpr int lookSpacing = 8;
constexpr double holdingOpacity = 0.5;

constexpr int noticeSpacing = 7;
constexpr double noticeFontSize = 12;
constexpr double noticeCorner = 8;
// The failed red of the code host's checks, which the hold notice borrows.
constexpr ThemeColor holdRed = ThemeColor::hex(0xCF222E, 0xF85149);

QString barText(int number, int seconds)
{
    return QStringLiteral("Merging #%1 in %2s").arg(number).arg(seconds);
}

// The text with every digit as a zero: its width does not change as the count goes down.
QString steadyWidthText(QString text)
{
    for (QChar& character : text)
        if (character.isDigit())
            character = QLatin1Char('0');
    return text;
}

std::chrono::milliseconds delayUntil(Clock::Wall::time_point moment, Clock::Wall::time_point now)
{
    const auto delay = std::chrono::ceil<std::chrono::milliseconds>(moment - now);
    return std::max(delay, std::chrono::milliseconds(0));
}

void fadeTo(QWidget& widget, double opacity)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(&widget);
        widget.setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

} // namespace

CountdownBar::CountdownBar(QWidget* parent) : QWidget(parent), m_drain(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("countdown.bar"));
    setFont(Theme::font(barFontSize, QFont::Medium));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_drain->setEasingCurve(QEasingCurve::Linear);
    m_drain->setStartValue(1.0);
    m_drain->setEndValue(0.0);
    connect(m_drain, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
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
    m_drain->stop();
    m_drain->setStartValue(fraction);
    m_drain->setDuration(static_cast<int>(std::max<std::int64_t>(1, duration.count())));
    m_drain->start();
    update();
}

double CountdownBar::filledFraction() const
{
    return m_drain->currentValue().toDouble();
}

QSize CountdownBar::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(steadyWidthText(m_text));
    return {textWidth + qCeil(boltSize) + barSpacing + 2 * barPadding, barHeight};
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
    shape.addRoundedRect(QRectF(rect()), barCorner, barCorner);
    painter.setClipPath(shape);
    QColor track = Theme::approve.in(*this);
    track.setAlphaF(float(trackOpacity));
    painter.fillRect(rect(), track);
    painter.fillRect(QRectF(0, 0, width() * filledFraction(), height()), Theme::approve.in(*this));

    const int textWidth = fontMetrics().horizontalAdvance(steadyWidthText(m_text));
    const double contentWidth = boltSize + barSpacing + textWidth;
    double x = (width() - contentWidth) / 2.0;
    const QColor ink = Qt::white;
    painter.drawPixmap(QPointF(x, (height() - boltSize) / 2), Icons::pixmap("bolt.fill"_symbol, ink, boltSize, devicePixelRatioF()));
    x += boltSize + barSpacing;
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
    m_merging = new PrimaryButton(QStringLiteral("Merging #%1…").arg(number), "arrow.triangle.merge"_symbol, this);
    m_merging->setObjectName(QStringLiteral("countdown.merging"));
    m_merging->setAccessibleName(m_merging->text());
    m_merging->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_looks->addWidget(m_merging);

    const auto now = m_clock.wallNow();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_mergeAt - now);
    m_bar->drain(drainFraction(m_mergeAt, m_totalSeconds, now), std::max(left, std::chrono::milliseconds(0)));
    refresh();
    scheduleNextMoment();
}

QWidget* CountdownMergeButton::buildCounting()
{
    auto* counting = new QWidget(this);
    auto* column = new QVBoxLayout(counting);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(lookSpacing);
    m_bar = new CountdownBar(counting);
    column->addWidget(m_bar);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(lookSpacing);
    m_hold = new SecondaryButton(QStringLiteral("Hold"), counting);
    m_hold->setObjectName(QStringLiteral("countdown.hold"));
    m_mergeNow = new SecondaryButton(QStringLiteral("Merge now"), counting);
    m_mergeNow->setObjectName(QStringLiteral("countdown.mergeNow"));
    connect(m_hold, &QAbstractButton::clicked, this, [this] {
        if (!m_holding)
            emit hold();
    });
    connect(m_mergeNow, &QAbstractButton::clicked, this, [this] {
        if (!m_holding)
            emit mergeNow();
    });
    buttons->addStretch(1);
    buttons->addWidget(m_hold);
    buttons->addWidget(m_mergeNow);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return counting;
}

void CountdownMergeButton::setHolding(bool holding)
{
    if (holding == m_holding)
        return;
    m_holding = holding;
    for (SecondaryButton* button : {m_hold, m_mergeNow}) {
        fadeTo(*button, holding ? holdingOpacity : 1.0);
        button->setAttribute(Qt::WA_TransparentForMouseEvents, holding);
    }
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
    m_bar->setText(barText(m_number, *m_seconds));
    m_bar->setAccessibleName(QStringLiteral("Merging #%1 in %2 seconds").arg(m_number).arg(*m_seconds));
}

void CountdownMergeButton::scheduleNextMoment()
{
    const auto now = m_clock.wallNow();
    const auto next = nextCountdownMoment(m_mergeAt, now);
    if (!next)
        return;
    m_clock.after(delayUntil(*next, now), this, [this] {
        refresh();
        scheduleNextMoment();
    });
}

MergeHoldNotice::MergeHoldNotice(const Wire::MergeHold& hold, Clock::Wall::time_point now, QWidget* parent)
    : QWidget(parent),
      m_text(new ThemedLabel(QString::fromStdString(mergeHoldText(hold, LiveAdapter::ago(hold.at, now))), Theme::text,
                             Theme::font(noticeFontSize), this))
{
    setObjectName(QStringLiteral("gate.hold"));
    m_text->setObjectName(QStringLiteral("gate.hold.text"));
    m_text->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(noticeSpacing);
    layout->addWidget(new SymbolView("hand.raised.fill"_symbol, holdRed, noticeFontSize, this), 0, Qt::AlignTop);
    layout->addWidget(m_text, 1);
}

QString MergeHoldNotice::text() const
{
    return m_text->text();
}

void MergeHoldNotice::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = holdRed.in(*this);
    fill.setAlphaF(0.10f);
    QColor edge = holdRed.in(*this);
    edge.setAlphaF(0.35f);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, noticeCorner, noticeCorner);
}
