#include <TarvoZezuzoz/Components/PopoverRoom.h>
#include <TarvoZezuzoz/Components/Task/SchedulePopover.h>

#include <TarvoZezuzoz/Components/Task/ScheduleBadge.h>
#include <TarvoZezuzoz/Components/Task/TaskPaint.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace SchedulePopoverDrawing {

namespace {

constexpr int contentPadding = 14;
constexpr int itemSpacing = 10;
constexpr int pickSpacing = 6;
constexpr int pickHeight = 24;
constexpr int pickPadding = 8;
constexpr double pickRadius = 6;
constexpr double pickTextSize = 11.5;
constexpr int anchorGap = 6;
constexpr std::chrono::seconds redrawEvery{1};

// A quick pick: its label on a rounded rectangle, filled in the building colour while chosen.
class PickChip final : public QPushButton {
public:
    PickChip(const QString& label, QWidget* parent) : QPushButton(label, parent)
    {
        setObjectName(QStringLiteral("schedulePick"));
        setFont(Theme::font(pickTextSize, QFont::Medium));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(fontMetrics().horizontalAdvance(label) + 2 * pickPadding, pickHeight);
    }

    void setChosen(bool chosen)
    {
        setProperty("chosen", chosen);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool chosen = property("chosen").toBool();
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), pickRadius, pickRadius);
        painter.fillPath(shape, (chosen ? Theme::State::building : Theme::fill).in(*this));
        painter.setPen(chosen ? QColor(Qt::white) : Theme::text.in(*this));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

QDateTime toDateTime(const std::optional<ZezuzozTask::TimePoint>& moment)
{
    return moment ? ScheduleBadge::localTime(*moment) : QDateTime();
}

ZezuzozTask::TimePoint toTimePoint(const QDateTime& moment)
{
    return ZezuzozTask::TimePoint(std::chrono::milliseconds(moment.toMSecsSinceEpoch()));
}

} // namespace

} // namespace SchedulePopoverDrawing

SchedulePopover::SchedulePopover(AppState& state, const ZezuzozTask& task, QWidget* parent)
    : QWidget(parent, Qt::Popup), m_state(state), m_taskID(task.id)
{
    setObjectName(QStringLiteral("SchedulePopover"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(popoverWidth);
    const std::optional<QDateTime> startAt =
        task.startAt ? std::optional<QDateTime>(SchedulePopoverDrawing::toDateTime(task.startAt)) : std::nullopt;
    m_chosen = SchedulePicks::initialMoment(startAt, now());

    auto* column = new QVBoxLayout(this);
    const int padding = SchedulePopoverDrawing::contentPadding;
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(SchedulePopoverDrawing::itemSpacing);
    addTitle(*column, task);
    auto* pickRow = new QHBoxLayout;
    pickRow->setSpacing(SchedulePopoverDrawing::pickSpacing);
    buildPicks(pickRow);
    pickRow->addStretch(1);
    column->addLayout(pickRow);
    addField(*column);
    addNote(*column);
    addButtons(*column, task.startAt.has_value());

    auto* redraw = new QTimer(this);
    redraw->setInterval(SchedulePopoverDrawing::redrawEvery);
    connect(redraw, &QTimer::timeout, this, &SchedulePopover::refresh);
    redraw->start();
    refresh();
}

void SchedulePopover::addTitle(QVBoxLayout& column, const ZezuzozTask& task)
{
    auto* title = new ThemedLabel(QStringLiteral("Start ") + QString::fromStdString(task.id) + QStringLiteral(" after\u2026"),
                                  Theme::text, Theme::font(13, QFont::DemiBold), this);
    title->setObjectName(QStringLiteral("schedule.title"));
    column.addWidget(title);
}

void SchedulePopover::addField(QVBoxLayout& column)
{
    m_field = new QDateTimeEdit(this);
    m_field->setObjectName(QStringLiteral("schedule.starts"));
    m_field->setAccessibleName(QStringLiteral("Starts"));
    m_field->setCalendarPopup(true);
    // The date with the hour and minute: seconds are left out even where the locale's short time has them.
    QString time = locale().timeFormat(QLocale::ShortFormat);
    time.remove(QRegularExpression(QStringLiteral("[:.]ss")));
    m_field->setDisplayFormat(locale().dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + time);
    connect(m_field, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& edited) {
        if (!m_settingField)
            setChosen(edited);
    });
    column.addWidget(m_field);
}

void SchedulePopover::addNote(QVBoxLayout& column)
{
    auto* note = ThemedLabel::wrapped(QStringLiteral("It keeps its place in the queue and starts at the first free slot after this."),
                                      Theme::textMuted, Theme::font(11.5), this, QStringLiteral("schedule.note"));
    column.addWidget(note);
}

void SchedulePopover::addButtons(QVBoxLayout& column, bool scheduled)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (scheduled) {
        auto* clearButton = new QPushButton(QStringLiteral("Clear"), this);
        clearButton->setObjectName(QStringLiteral("schedule.clear"));
        connect(clearButton, &QPushButton::clicked, this, &SchedulePopover::clear);
        buttons->addWidget(clearButton);
    }
    m_schedule = new QPushButton(QStringLiteral("Schedule"), this);
    m_schedule->setObjectName(QStringLiteral("schedule.schedule"));
    m_schedule->setDefault(true);
    connect(m_schedule, &QPushButton::clicked, this, &SchedulePopover::schedule);
    buttons->addWidget(m_schedule);
    column.addLayout(buttons);
}

void SchedulePopover::buildPicks(QHBoxLayout* row)
{
    m_picks = SchedulePicks::picks(now());
    for (const SchedulePick& pick : m_picks) {
        auto* chip = new SchedulePopoverDrawing::PickChip(QString::fromStdString(pick.label), this);
        const std::string label = pick.label;
        connect(chip, &QPushButton::clicked, this, [this, label] { choosePick(label); });
        row->addWidget(chip);
        m_pickButtons.push_back(chip);
    }
}

QDateTime SchedulePopover::now() const
{
    return ScheduleBadge::localTime(m_state.clock().wallNow());
}

void SchedulePopover::refresh()
{
    const QDateTime current = now();
    m_picks = SchedulePicks::picks(current);
    // The field's earliest time follows the clock, so no past moment can be picked in it; a start
    // already past shows as now.
    m_settingField = true;
    m_field->setMinimumDateTime(current);
    m_field->setDateTime(m_chosen);
    m_settingField = false;
    if (m_field->dateTime() != m_chosen && m_chosen < current)
        m_chosen = m_field->dateTime();
    for (std::size_t index = 0; index < m_picks.size() && index < m_pickButtons.size(); ++index)
        static_cast<SchedulePopoverDrawing::PickChip*>(m_pickButtons[index])->setChosen(SchedulePicks::isChosen(m_chosen, m_picks[index]));
}

bool SchedulePopover::isChosen(const std::string& label) const
{
    for (const SchedulePick& pick : m_picks)
        if (pick.label == label)
            return SchedulePicks::isChosen(m_chosen, pick);
    return false;
}

void SchedulePopover::setChosen(const QDateTime& chosen)
{
    m_chosen = chosen;
    refresh();
}

void SchedulePopover::choosePick(const std::string& label)
{
    // The moment of the picks as drawn, not one worked out afresh.
    for (const SchedulePick& pick : m_picks)
        if (pick.label == label)
            return setChosen(pick.moment);
}

void SchedulePopover::schedule()
{
    const QDateTime start = SchedulePicks::startMoment(m_chosen, now());
    const std::string id = m_taskID;
    close();
    m_state.operations().schedule(id, SchedulePopoverDrawing::toTimePoint(start));
}

void SchedulePopover::clear()
{
    const std::string id = m_taskID;
    close();
    m_state.operations().unschedule(id);
}

void SchedulePopover::showBeside(const QRect& anchor)
{
    adjustSize();
    QPoint place(anchor.right() + SchedulePopoverDrawing::anchorGap, anchor.top());
    if (const QRect room = popoverRoom(*this, anchor); !room.isEmpty()) {
        if (place.x() + width() > room.right())
            place.setX(anchor.left() - SchedulePopoverDrawing::anchorGap - width());
        place.setX(qBound(room.left(), place.x(), qMax(room.left(), room.right() - width())));
        place.setY(qBound(room.top(), place.y(), qMax(room.top(), room.bottom() - height())));
    }
    move(place);
    show();
    m_schedule->setFocus();
}

void SchedulePopover::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        schedule();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SchedulePopover::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}

void SchedulePopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::raised.in(*this));
    painter.setPen(Theme::stroke.in(*this));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
