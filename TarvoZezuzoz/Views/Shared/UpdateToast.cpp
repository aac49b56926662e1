#include "UpdateToast.h"

#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/Updater.h>

#include <QAbstractButton>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace SymbolLiterals;

namespace {

// "Update & Restart": a capsule on the accent colour, its whole shape taking clicks.
class InstallButton final : public QAbstractButton {
public:
    explicit InstallButton(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(u"update.install"_s);
        setText(u"Update & Restart"_s);
        setFont(Theme::font(11.5, QFont::DemiBold));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(text()) + 22, 26}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF capsule(0, (height() - 26) / 2.0, width(), 26);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::accent.in(*this));
        painter.drawRoundedRect(capsule, 13, 13);
        painter.setPen(Theme::onAccent.in(*this));
        painter.drawText(capsule, Qt::AlignCenter, text());
    }
};

// The close cross: an 18-point square that takes clicks on its whole area.
class CloseButton final : public QAbstractButton {
public:
    explicit CloseButton(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(u"update.close"_s);
        setToolTip(u"Not now"_s);
        setFixedSize(18, 18);
        setCursor(Qt::PointingHandCursor);
        auto* cross = new SymbolView("xmark"_symbol, Theme::textMuted, 9.5, this);
        cross->setAttribute(Qt::WA_TransparentForMouseEvents);
        cross->setGeometry(0, 0, 18, 18);
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

UpdateRing::UpdateRing(std::optional<double> fraction, double size, double lineWidth, QWidget* parent)
    : QWidget(parent), m_fraction(fraction), m_size(size), m_lineWidth(lineWidth), m_spin(new QVariantAnimation(this))
{
    setObjectName(u"update.ring"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setDuration(spinMilliseconds);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toDouble();
        update();
    });
}

void UpdateRing::setFraction(std::optional<double> fraction)
{
    if (fraction == m_fraction)
        return;
    m_fraction = fraction;
    followSpin();
    update();
}

void UpdateRing::setTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    update();
}

bool UpdateRing::isSpinning() const
{
    return m_spin->state() == QAbstractAnimation::Running;
}

QSize UpdateRing::sizeHint() const
{
    const int side = qCeil(m_size);
    return {side, side};
}

int UpdateRing::arcSpan(double fraction)
{
    return -qRound(std::clamp(fraction, 0.0, 1.0) * 360 * 16);
}

void UpdateRing::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followSpin();
}

void UpdateRing::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    followSpin();
}

// The quarter arc turns while the ring is on screen and the share is unknown, starting again from
// twelve o'clock each time it comes back.
void UpdateRing::followSpin()
{
    const bool wanted = isVisible() && !m_fraction;
    if (wanted == isSpinning())
        return;
    if (wanted) {
        m_spin->start();
    } else {
        m_spin->stop();
        m_angle = 0;
    }
}

void UpdateRing::paintEvent(QPaintEvent*)
{
    if (m_transparent)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = m_lineWidth / 2;
    const QRectF circle(inset, inset, m_size - m_lineWidth, m_size - m_lineWidth);
    QPen track(Theme::stroke.in(*this), m_lineWidth);
    track.setCapStyle(Qt::FlatCap);
    painter.setPen(track);
    painter.drawEllipse(circle);
    QPen arc(Theme::accent.in(*this), m_lineWidth);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt's angles start at three o'clock and run anticlockwise: start at twelve, run clockwise.
    if (m_fraction) {
        if (const int span = arcSpan(*m_fraction); span != 0)
            painter.drawArc(circle, 90 * 16, span);
    } else {
        painter.drawArc(circle, qRound((90 - m_angle) * 16), -90 * 16);
    }
}

bool UpdateToastView::offersInstall(const Updater& updater)
{
    const UpdatePhase& phase = updater.phase();
    return phase.is<UpdatePhase::Available>() ||
           (phase.is<UpdatePhase::ReadyToRelaunch>() && !updater.relaunchWhenReady());
}

UpdateToastView::UpdateToastView(Updater& updater, QWidget* parent) : QWidget(parent), m_updater(updater)
{
    setObjectName(u"updateToast"_s);
    setFixedHeight(toastHeight);
    setMinimumWidth(minimumWidth);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(14);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.2f));
    setGraphicsEffect(shadow);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 10, 0);
    row->setSpacing(11);
    row->addWidget(new SymbolView("arrow.down.circle"_symbol, Theme::accent,
                                  17, this));
    auto* text = new QVBoxLayout;
    text->setSpacing(1);
    m_title = new ThemedLabel(QString(), Theme::text, Theme::font(12.5, QFont::DemiBold), this);
    m_title->setObjectName(u"update.title"_s);
    m_title->setTextFormat(Qt::PlainText);
    m_whatsNew = new TextButton(u"What's new"_s, this);
    m_whatsNew->setObjectName(u"update.whatsNew"_s);
    m_whatsNew->setFont(Theme::font(11, QFont::Medium));
    m_whatsNew->setToolTip(u"Read the release notes"_s);
    m_whatsNew->setCursor(Qt::PointingHandCursor);
    connect(m_whatsNew, &QAbstractButton::clicked, this, [this] { m_updater.setShowsReleaseNotes(true); });
    text->addWidget(m_title);
    text->addWidget(m_whatsNew, 0, Qt::AlignLeft);
    row->addLayout(text);
    row->addStretch(1);
    row->addSpacing(8);

    m_action = new QStackedWidget(this);
    m_install = new InstallButton(m_action);
    connect(m_install, &QAbstractButton::clicked, this, [this] { m_updater.updateAndRestart(); });
    auto* progress = new QWidget(m_action);
    auto* group = new QHBoxLayout(progress);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(6);
    m_ring = new UpdateRing(std::nullopt, 16, 2, progress);
    group->addWidget(m_ring);
    group->setContentsMargins(1, 0, 0, 0);
    m_progress = new ThemedLabel(QString(), Theme::textMuted, Theme::font(11), progress);
    m_progress->setObjectName(u"update.progress"_s);
    group->addWidget(m_progress);
    m_action->addWidget(m_install);
    m_action->addWidget(progress);
    row->addWidget(m_action);

    auto* close = new CloseButton(this);
    connect(close, &QAbstractButton::clicked, this, [this] { m_updater.dismissToast(); });
    row->addWidget(close);

    connect(&m_updater, &Updater::changed, this, &UpdateToastView::refresh);
    refresh();
}

void UpdateToastView::refresh()
{
    const std::string offered = m_updater.offeredVersion().value_or("");
    m_title->setText(u"Tarvo Zezuzoz "_s + QString::fromStdString(offered) + u" is available"_s);
    m_whatsNew->setVisible(m_updater.releaseNotesURL().has_value());
    const UpdatePhase& phase = m_updater.phase();
    m_action->setCurrentIndex(offersInstall(m_updater) ? 0 : 1);
    const bool working = phase.is<UpdatePhase::Downloading>() || phase.is<UpdatePhase::Extracting>() ||
                         phase.is<UpdatePhase::Checking>() || phase.is<UpdatePhase::Installing>();
    m_ring->setFraction(phase.progress());
    m_ring->setTransparent(!working);
    m_progress->setText(QString::fromStdString(phase.updateToastProgressLabel().value_or("")));
    adjustSize();
}

void paintToastCapsule(QWidget& toast)
{
    QPainter painter(&toast);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(toast.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = box.height() / 2;
    painter.setPen(QPen(Theme::stroke.in(toast), 1));
    painter.setBrush(Theme::cardBG.in(toast));
    painter.drawRoundedRect(box, radius, radius);
}

void UpdateToastView::paintEvent(QPaintEvent*)
{
    paintToastCapsule(*this);
}
