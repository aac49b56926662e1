#include "RailTooltip.h"

#include "RailItem.h"

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

namespace {

} // namespace

RailTip::RailTip(const QString& title, const std::optional<QString>& note, const std::optional<QString>& detail, QWidget* anchor)
    : QWidget(anchor, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("rail.tip"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    Theme::followPalette(*this, *anchor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(shadowMargin + 9, shadowMargin, shadowMargin + 9, shadowMargin);
    row->setSpacing(7);
    row->addWidget(
        ThemedLabel::line(title, railFaded(Theme::tooltipText, 1), Theme::font(12, QFont::DemiBold), this, QStringLiteral("rail.tip.title")));
    if (note) {
        row->addSpacing(-3);
        row->addWidget(ThemedLabel::line(*note, railFaded(Theme::tooltipText, 0.55), Theme::font(12), this, QStringLiteral("rail.tip.note")));
    }
    if (detail)
        row->addWidget(ThemedLabel::line(*detail, railFaded(Theme::tooltipText, 0.65), Theme::font(11.5), this, QStringLiteral("rail.tip.detail")));
    setFixedHeight(boxHeight + 2 * shadowMargin);
    setFixedWidth(sizeHint().width());
}

QString RailTip::title() const
{
    auto* label = findChild<QLabel*>(QStringLiteral("rail.tip.title"));
    return label ? label->text() : QString();
}

QStringList RailTip::texts() const
{
    QStringList shown;
    for (const char* name : {"rail.tip.title", "rail.tip.note", "rail.tip.detail"})
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(name)))
            shown.append(label->text());
    return shown;
}

void RailTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
    // A soft shadow 3 points down: rings of falling opacity around the box.
    for (int ring = 8; ring >= 1; --ring) {
        QPainterPath shade;
        shade.addRoundedRect(box.translated(0, 3).adjusted(-ring, -ring, ring, ring), 7 + ring, 7 + ring);
        painter.fillPath(shade, QColor(0, 0, 0, int(0.18 * 255 * (9 - ring) / 36.0)));
    }
    QPainterPath outline;
    outline.addRoundedRect(box, 7, 7);
    painter.fillPath(outline, Theme::tooltipBG.in(*this));
}

RailTooltip::RailTooltip(QWidget& anchor, Clock& clock, QString title, std::optional<QString> note, std::optional<QString> detail)
    : QObject(&anchor), m_anchor(anchor), m_state(clock, std::move(title), this), m_note(std::move(note)), m_detail(std::move(detail))
{
    anchor.setAttribute(Qt::WA_Hover);
    anchor.installEventFilter(this);
    connect(&m_state, &RailTooltipState::shownChanged, this, &RailTooltip::show);
}

void RailTooltip::followDemo(AppState& state)
{
    connect(&state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant&, const QVariantMap& details) {
        // Only items on screen take part: a hidden item shows no tip.
        if (name != QLatin1String(demoName) || !m_anchor.isVisible())
            return;
        const QVariant title = details.value(QStringLiteral("title"));
        m_state.demoNamed(title.typeId() == QMetaType::QString ? std::optional(title.toString()) : std::nullopt);
    });
}

void RailTooltip::setDetail(std::optional<QString> detail)
{
    if (m_detail == detail)
        return;
    m_detail = std::move(detail);
    if (m_tip) {
        delete m_tip;
        open(std::chrono::milliseconds(0));
    }
}

QPoint RailTooltip::restingPlace() const
{
    const QPoint leading = m_anchor.mapToGlobal(QPoint(0, m_anchor.height() / 2));
    return leading + QPoint(offset - RailTip::shadowMargin, -RailTip::boxHeight / 2 - RailTip::shadowMargin);
}

bool RailTooltip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_anchor) {
        switch (event->type()) {
        case QEvent::Enter:
            m_state.pointerEntered();
            break;
        case QEvent::Leave:
        case QEvent::Hide:
            if (m_state.hovering() || m_state.shown())
                m_state.pointerLeft();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void RailTooltip::show(bool shown, std::chrono::milliseconds animation)
{
    if (shown)
        open(animation);
    else
        close(animation);
}

void RailTooltip::open(std::chrono::milliseconds animation)
{
    if (!m_tip)
        m_tip = new RailTip(m_state.title(), m_note, m_detail, &m_anchor);
    const QPoint place = restingPlace();
    const int duration = Motion::shared().duration(int(animation.count()));
    m_tip->move(duration > 0 ? place - QPoint(slide, 0) : place);
    m_tip->setWindowOpacity(duration > 0 ? 0 : 1);
    m_tip->show();
    m_tip->raise();
    if (duration == 0)
        return;
    auto* group = new QParallelAnimationGroup(m_tip);
    auto* fade = new QPropertyAnimation(m_tip, "windowOpacity", group);
    fade->setEndValue(1.0);
    fade->setDuration(duration);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    auto* move = new QPropertyAnimation(m_tip, "pos", group);
    move->setEndValue(place);
    move->setDuration(duration);
    move->setEasingCurve(QEasingCurve::OutCubic);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void RailTooltip::close(std::chrono::milliseconds animation)
{
    if (!m_tip)
        return;
    RailTip* leaving = m_tip;
    m_tip = nullptr;
    const int duration = Motion::shared().duration(int(animation.count()));
    if (duration == 0) {
        leaving->close();
        return;
    }
    auto* group = new QParallelAnimationGroup(leaving);
    auto* fade = new QPropertyAnimation(leaving, "windowOpacity", group);
    fade->setEndValue(0.0);
    fade->setDuration(duration);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    auto* move = new QPropertyAnimation(leaving, "pos", group);
    move->setEndValue(leaving->pos() - QPoint(slide, 0));
    move->setDuration(duration);
    move->setEasingCurve(QEasingCurve::OutCubic);
    connect(group, &QAbstractAnimation::finished, leaving, &QWidget::close);
    group->start(QAbstractAnimation::DeleteWhenStopped);
}
