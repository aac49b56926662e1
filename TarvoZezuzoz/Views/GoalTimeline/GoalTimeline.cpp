#include "GoalTimeline.h"

#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/Task/TaskPaint.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

using namespace SymbolLiterals;
namespace TimelineRules = GoalTimelineRules;

namespace {

constexpr int rowHeightPx = int(TimelineRules::rowHeight);
constexpr int headerHeightPx = int(TimelineRules::headerHeight);

QString timelineText(const std::string& text)
{
    return QString::fromStdString(text);
}

Symbol timelineStateSymbol(TaskState state)
{
    return Icons::find(symbolName(state)).value_or("eye"_symbol);
}

QDateTime timelineNow(const AppState& state)
{
    const auto since = state.clock().wallNow().time_since_epoch();
    return QDateTime::fromMSecsSinceEpoch(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// The rows from `top`: the header, the merged message, then one row per task.
int firstTaskRowY(const TimelineRules::Extras& extras)
{
    return headerHeightPx + (extras.mergedMessage ? rowHeightPx : 0);
}

// "Show merged · 8" in its segmented well: a click flips the app-wide setting.
class MergedToggleButton final : public QAbstractButton {
public:
    explicit MergedToggleButton(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("timeline.mergedToggle"));
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
    }

    void present(int count, bool on)
    {
        setText(TimelineRules::toggleText(count));
        setChecked(on);
        setToolTip(on ? QStringLiteral("Hide merged tasks") : QStringLiteral("Show merged tasks"));
        setFixedSize(sizeHint());
        update();
    }

    QSize sizeHint() const override
    {
        return {QFontMetrics(Theme::font(11.5, QFont::Medium)).horizontalAdvance(text()) + 18 + 4, 26};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath well;
        well.addRoundedRect(QRectF(rect()), 8, 8);
        painter.fillPath(well, Theme::fill.in(*this));
        const QRectF inner = QRectF(rect()).adjusted(2, 2, -2, -2);
        if (isChecked()) {
            QPainterPath face;
            face.addRoundedRect(inner, 6, 6);
            painter.fillPath(face.translated(0, 0.5), QColor(0, 0, 0, 20));
            painter.fillPath(face, Theme::cardBG.in(*this));
        }
        painter.setFont(Theme::font(11.5, isChecked() ? QFont::Medium : QFont::Normal));
        painter.setPen((isChecked() ? Theme::text : Theme::textMuted).in(*this));
        painter.drawText(inner, Qt::AlignCenter, text());
    }
};

// "Load older finished tasks", or the spinner while they load.
class LoadOlderButton final : public QAbstractButton {
public:
    explicit LoadOlderButton(QWidget* parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("timeline.loadOlder"));
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("Finished tasks older than 14 days aren't loaded until you ask"));
    }

    void present(bool loading)
    {
        m_loading = loading;
        setText(loading ? QStringLiteral("Loading older finished tasks…") : QStringLiteral("Load older finished tasks"));
        setEnabled(!loading);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor ink = Theme::accent.in(*this);
        const qreal ratio = TaskPaint::pixelRatio(painter);
        const QRectF slot(24, (height() - 14) / 2.0, 14, 14);
        if (m_loading)
            TaskPaint::paintSpinner(painter, slot.adjusted(1.5, 1.5, -1.5, -1.5), ink, std::chrono::system_clock::now());
        else
            painter.drawPixmap(slot.topLeft() + QPointF(1.5, 1.5), TaskPaint::symbol("clock.arrow.circlepath"_symbol, ink, 11, ratio));
        painter.setFont(Theme::font(12.5));
        painter.setPen(ink);
        painter.drawText(QRectF(24 + 14 + 8, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    bool m_loading = false;
};

class TimelineLabels final : public QWidget {
public:
    explicit TimelineLabels(GoalTimeline& timeline, QWidget* parent) : QWidget(parent), m_timeline(timeline)
    {
        setObjectName(QStringLiteral("timeline.labels"));
        setFixedWidth(int(TimelineRules::labelWidth));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const TimelineRules::Extras& extras = m_timeline.extras();
        const QColor border = Theme::border.in(*this);
        painter.setFont(Theme::font(11, QFont::DemiBold));
        painter.setPen(Theme::textMuted.in(*this));
        painter.drawText(QRect(24, 0, 100, headerHeightPx), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TASK"));
        painter.drawText(QRect(width() - 24 - 100, 0, 100, headerHeightPx), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("OWNER"));
        painter.fillRect(QRect(0, headerHeightPx - 1, width(), 1), border);
        if (extras.mergedMessage) {
            painter.setFont(Theme::font(12.5));
            painter.setPen(Theme::textMuted.in(*this));
            painter.drawText(QRect(24, headerHeightPx, width() - 48, rowHeightPx), Qt::AlignLeft | Qt::AlignVCenter,
                             TimelineRules::mergedMessage(m_timeline.mergedCount()));
        }
        const int top = firstTaskRowY(extras);
        const auto& rows = m_timeline.rowIDs();
        const int first = std::max(0, (event->rect().top() - top) / rowHeightPx);
        const int last = std::min(int(rows.size()) - 1, (event->rect().bottom() - top) / rowHeightPx);
        const qreal ratio = TaskPaint::pixelRatio(painter);
        const Scheme scheme = schemeOf(*this);
        for (int i = first; i <= last; ++i) {
            const ZezuzozTask* shown = m_timeline.state().taskSource().task(rows[std::size_t(i)]);
            if (!shown)
                continue;
            const ZezuzozTask& task = *shown;
            const QRect row(0, top + i * rowHeightPx, width(), rowHeightPx);
            if (m_timeline.isSelected(task.id))
                painter.fillRect(row, Theme::fillSelected.in(scheme));
            const int centreY = row.center().y();
            painter.drawPixmap(QPointF(24 + 1, centreY - 5.5),
                               TaskPaint::symbol(timelineStateSymbol(task.state), Theme::State::of(task.state).in(scheme), 11, ratio));
            painter.setFont(idFont());
            painter.setPen(Theme::textFaint.in(scheme));
            const QString id = timelineText(task.id);
            painter.drawText(QRect(idLeft, row.top(), QFontMetrics(idFont()).horizontalAdvance(id) + 1, row.height()), Qt::AlignLeft | Qt::AlignVCenter, id);
            const QPixmap pair = TaskPaint::avatarPair(task.owner, task.agent, 16, scheme, ratio);
            const int pairX = width() - 12 - int(pair.deviceIndependentSize().width());
            painter.drawPixmap(QPointF(pairX, centreY - pair.deviceIndependentSize().height() / 2), pair);
            painter.setFont(titleFont());
            painter.setPen((task.state == TaskState::cancelled ? Theme::textMuted : Theme::text).in(scheme));
            const QRect room = titleRoom(task, row, pair);
            painter.drawText(room, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(titleFont()).elidedText(timelineText(task.title), Qt::ElideRight, room.width()));
        }
    }

    // A title cut to its room shows whole in the tooltip of its row.
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return QWidget::event(event);
        const auto* help = static_cast<QHelpEvent*>(event);
        const ZezuzozTask* task = m_timeline.rowAt(help->pos().y());
        const QString title = task ? timelineText(task->title) : QString();
        const QPixmap pair = task ? TaskPaint::avatarPair(task->owner, task->agent, 16, schemeOf(*this), 1) : QPixmap();
        if (task && QFontMetrics(titleFont()).horizontalAdvance(title) > titleRoom(*task, QRect(0, 0, width(), rowHeightPx), pair).width())
            QToolTip::showText(help->globalPos(), title, this);
        else
            QToolTip::hideText();
        return true;
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (const ZezuzozTask* task = m_timeline.rowAt(event->position().toPoint().y()))
            m_timeline.state().toggleTask(task->id);
    }

private:
    static constexpr int idLeft = 24 + 14 + 8;

    static QFont idFont() { return Theme::monospacedFont(11); }
    static QFont titleFont() { return Theme::font(12.5); }

    // Between the row's id and its avatars.
    QRect titleRoom(const ZezuzozTask& task, const QRect& row, const QPixmap& pair) const
    {
        const int left = idLeft + QFontMetrics(idFont()).horizontalAdvance(timelineText(task.id)) + 8;
        const int pairX = width() - 12 - int(pair.deviceIndependentSize().width());
        return {left, row.top(), std::max(0, pairX - 4 - left), row.height()};
    }

    GoalTimeline& m_timeline;
};

class TimelineChart final : public QWidget {
public:
    explicit TimelineChart(GoalTimeline& timeline, QWidget* parent) : QWidget(parent), m_timeline(timeline)
    {
        setObjectName(QStringLiteral("timeline.chart"));
        setFixedWidth(int(TimelineRules::dayWidth * TimelineRules::days));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRect exposed = event->rect();
        paintDays(painter, exposed);
        paintBars(painter, exposed);
        paintMarker(painter, exposed, TimelineRules::today, Theme::accent.in(*this), false);
        if (const std::optional<int> due = m_timeline.dueOffset(); due && *due >= 0 && *due < TimelineRules::days)
            paintMarker(painter, exposed, *due, Theme::State::cancelled.in(*this), true);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (const ZezuzozTask* task = m_timeline.rowAt(event->position().toPoint().y()))
            m_timeline.state().toggleTask(task->id);
    }

private:
    // Only what is exposed: with thousands of rows the columns run tens of thousands of points
    // down, and filling them or laying out headers scrolled away costs more than the rows shown.
    // Every edge lies on whole points, so a fill cut to the exposed rectangle covers the same pixels.
    void paintDays(QPainter& painter, const QRect& exposed) const
    {
        const auto& days = m_timeline.days();
        const Scheme scheme = schemeOf(*this);
        const QRectF shown(exposed);
        const bool headerShown = exposed.top() < headerHeightPx;
        paintColumnsBelowHeader(painter, exposed, scheme);
        for (int i = 0; i < int(days.size()); ++i) {
            const TimelineRules::Day& day = days[std::size_t(i)];
            const QRectF column(TimelineRules::dayWidth * i, 0, TimelineRules::dayWidth, height());
            // A header's text may reach into the columns beside it.
            if (!headerShown || !column.adjusted(-TimelineRules::dayWidth, 0, TimelineRules::dayWidth, 0).intersects(shown))
                continue;
            if (day.weekStart)
                painter.fillRect(QRectF(column.left(), 0, 1, TimelineRules::headerHeight).intersected(shown), Theme::border.in(scheme));
            paintDayHeader(painter, i, day, column, scheme);
        }
        painter.fillRect(QRectF(0, TimelineRules::headerHeight - 1, width(), 1).intersected(shown), Theme::border.in(scheme));
    }

    // Below the header every row crosses the same weekend shading and week lines: they are drawn
    // once into a band of rows and the band is stamped down the exposed rows. Filled directly, each
    // translucent column the height of the page is blended by the paint engine's worker threads,
    // and waking them for every column costs more than all the rows shown; a picture placed at
    // whole points is blended on this thread.
    void paintColumnsBelowHeader(QPainter& painter, const QRect& exposed, Scheme scheme) const
    {
        const QRect below = exposed.intersected(QRect(0, headerHeightPx, width(), height() - headerHeightPx));
        if (below.isEmpty())
            return;
        const QPixmap& band = columnsBand(scheme, TaskPaint::pixelRatio(painter));
        painter.save();
        painter.setClipRect(below, Qt::IntersectClip);
        for (int y = headerHeightPx + (below.top() - headerHeightPx) / bandHeight * bandHeight; y <= below.bottom(); y += bandHeight)
            painter.drawPixmap(0, y, band);
        painter.restore();
    }

    // The band for the days shown now, drawn again when the days, the scheme, the pixel ratio or
    // the width change.
    const QPixmap& columnsBand(Scheme scheme, qreal ratio) const
    {
        BandKey key{{}, scheme, ratio, width()};
        for (const TimelineRules::Day& day : m_timeline.days())
            key.days.emplace_back(day.weekend, day.weekStart);
        if (key == m_bandKey && !m_band.isNull())
            return m_band;
        m_bandKey = std::move(key);
        m_band = QPixmap(QSize(width(), bandHeight) * ratio);
        m_band.setDevicePixelRatio(ratio);
        m_band.fill(Qt::transparent);
        QPainter painter(&m_band);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < int(m_bandKey.days.size()); ++i) {
            const auto [weekend, weekStart] = m_bandKey.days[std::size_t(i)];
            if (weekend)
                painter.fillRect(QRectF(TimelineRules::dayWidth * i, 0, TimelineRules::dayWidth, bandHeight), Theme::fillSubtle.in(scheme));
            if (weekStart)
                painter.fillRect(QRectF(TimelineRules::dayWidth * i, 0, 1, bandHeight), Theme::border.in(scheme));
        }
        return m_band;
    }

    void paintDayHeader(QPainter& painter, int index, const TimelineRules::Day& day, const QRectF& column, Scheme scheme) const
    {
        painter.setFont(Theme::font(9.5, day.showsMonth ? QFont::Bold : QFont::Medium));
        painter.setPen((day.showsMonth ? Theme::text : Theme::textFaint).in(scheme));
        painter.drawText(QRectF(column.left() - 4, 6, column.width() + 8, 14), Qt::AlignCenter, day.topLine);
        const QRectF number(column.center().x() - 11, 22, 22, 18);
        const bool today = index == TimelineRules::today;
        const bool isDue = !today && m_timeline.dueOffset() == index;
        if (today || isDue) {
            QPainterPath capsule;
            capsule.addRoundedRect(number, 9, 9);
            painter.fillPath(capsule, (today ? Theme::accent : Theme::State::cancelled).in(scheme));
        }
        painter.setFont(Theme::font(11, today || isDue ? QFont::DemiBold : QFont::Normal));
        painter.setPen(today ? Theme::onAccent.in(scheme) : isDue ? QColor(Qt::white) : Theme::textMuted.in(scheme));
        painter.drawText(number, Qt::AlignCenter, QString::number(day.dayOfMonth));
    }

    void paintBars(QPainter& painter, const QRect& exposed) const
    {
        const auto& rows = m_timeline.rowIDs();
        const int top = firstTaskRowY(m_timeline.extras());
        const int first = std::max(0, (exposed.top() - top) / rowHeightPx);
        const int last = std::min(int(rows.size()) - 1, (exposed.bottom() - top) / rowHeightPx);
        const Scheme scheme = schemeOf(*this);
        for (int i = first; i <= last; ++i) {
            const ZezuzozTask* task = m_timeline.state().taskSource().task(rows[std::size_t(i)]);
            if (!task)
                continue;
            const double rowTop = top + i * TimelineRules::rowHeight;
            if (m_timeline.isSelected(task->id))
                painter.fillRect(QRectF(0, rowTop, width(), TimelineRules::rowHeight), Theme::fillSelected.in(scheme));
            paintBar(painter, *task, rowTop + (TimelineRules::rowHeight - 20) / 2, scheme);
        }
    }

    static void paintBar(QPainter& painter, const ZezuzozTask& task, double y, Scheme scheme)
    {
        const TimelineRules::Bar bar = TimelineRules::bar(task.span, task.state);
        if (bar.width <= 0)
            return;
        QColor colour = Theme::State::of(task.state).in(scheme);
        if (task.state == TaskState::cancelled)
            colour = TaskPaint::faded(colour, 0.5);
        const QRectF track(bar.x, y, bar.width, 20);
        QPainterPath trackShape;
        trackShape.addRoundedRect(track, 6, 6);
        painter.fillPath(trackShape, TaskPaint::faded(colour, 0.12));
        QPen dashed(TaskPaint::faded(colour, 0.55), 1);
        dashed.setDashPattern({3, 3});
        painter.setPen(dashed);
        painter.drawPath(trackShape);
        if (bar.fill > 0) {
            QPainterPath fill;
            const QRectF filled(bar.x, y, bar.fill, 20);
            if (bar.roundedEnd) {
                fill.addRoundedRect(filled, 6, 6);
            } else {
                fill.addRoundedRect(QRectF(bar.x, y, std::min(bar.fill, 12.0), 20), 6, 6);
                fill.addRect(QRectF(bar.x + std::min(bar.fill, 6.0), y, std::max(0.0, bar.fill - std::min(bar.fill, 6.0)), 20));
                fill.setFillRule(Qt::WindingFill);
            }
            painter.fillPath(fill.simplified(), TaskPaint::faded(colour, 0.85));
        }
        if (bar.showsID) {
            painter.setFont(Theme::monospacedFont(10.5, QFont::DemiBold));
            painter.setPen(Theme::onAccent.in(scheme));
            painter.drawText(QRectF(bar.x + 8, y, std::max(0.0, bar.fill - 8), 20), Qt::AlignLeft | Qt::AlignVCenter, timelineText(task.id));
        }
    }

    // The line runs only over the exposed rows; a dashed one starts a whole number of dashes and
    // gaps below the header, so its dashes fall where they would on the whole line.
    void paintMarker(QPainter& painter, const QRect& exposed, int day, const QColor& colour, bool dashed) const
    {
        constexpr double width = 1.5;
        constexpr double dash = 4;
        QPen pen(TaskPaint::faded(colour, 0.7), width);
        pen.setCapStyle(Qt::FlatCap);
        if (dashed)
            pen.setDashPattern({dash / width, dash / width});
        painter.setPen(pen);
        const double x = TimelineRules::dayWidth * (day + 0.5);
        const double hidden = std::max(0.0, exposed.top() - TimelineRules::headerHeight);
        const double skipped = dashed ? std::floor(hidden / (2 * dash)) * 2 * dash : hidden;
        const double bottom = std::min(double(height()), exposed.bottom() + 1.0);
        if (TimelineRules::headerHeight + skipped < bottom)
            painter.drawLine(QPointF(x, TimelineRules::headerHeight + skipped), QPointF(x, bottom));
    }

    // The band's height: a few rows, so a screen of rows takes a few stamps.
    static constexpr int bandHeight = 8 * rowHeightPx;

    struct BandKey {
        // Each day's weekend and week start.
        std::vector<std::pair<bool, bool>> days;
        Scheme scheme = Scheme::light;
        qreal ratio = 1;
        int width = 0;

        friend bool operator==(const BandKey&, const BandKey&) = default;
    };

    GoalTimeline& m_timeline;
    mutable BandKey m_bandKey;
    mutable QPixmap m_band;
};

} // namespace

GoalTimeline::GoalTimeline(AppState& state, std::string goalID, QWidget* parent)
    : QWidget(parent), m_state(state), m_goalID(std::move(goalID)), m_scope(state.preferences().goalTaskScope(m_goalID)), m_refresh(*this, [this] { refresh(); }), m_scroll(new QScrollArea(this)),
      m_columns(new QWidget), m_labels(new TimelineLabels(*this, m_columns)), m_chartScroll(new QScrollArea(m_columns)),
      m_chart(new TimelineChart(*this, nullptr)), m_toggle(new MergedToggleButton(m_labels)), m_loadOlder(new LoadOlderButton(m_labels))
{
    setObjectName(QStringLiteral("GoalTimeline"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new Hairline(false, this));
    outer->addWidget(m_scroll);
    m_scroll->setObjectName(QStringLiteral("timeline.scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(m_columns);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_labels, 0, Qt::AlignTop);
    row->addWidget(new Hairline(true, m_columns));
    row->addWidget(m_chartScroll, 1, Qt::AlignTop);
    m_chartScroll->setObjectName(QStringLiteral("timeline.chartScroll"));
    m_chartScroll->setFrameShape(QFrame::NoFrame);
    m_chartScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Days that do not fit beside the task column, as in the smallest window, scroll into view.
    m_chartScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_chartScroll->viewport()->setAutoFillBackground(false);
    m_chartScroll->setWidget(m_chart);
    m_columns->setAutoFillBackground(false);
    m_scroll->setWidget(m_columns);
    connect(m_toggle, &QAbstractButton::clicked, this, [this] { m_state.preferences().setTimelineShowsMerged(!m_state.preferences().timelineShowsMerged()); });
    connect(m_loadOlder, &QAbstractButton::clicked, this,
            [this] { m_state.goals().loadOlderTasks(ZezuzozData::goal(m_state.liveData(), m_goalID)); });
    connect(&state.taskSource(), &TaskSource::tasksChanged, this, [this] { m_refresh.schedule(); });
    connect(&state.preferences(), &Preferences::changed, this, [this] { m_refresh.schedule(); });
    // The selection and the inspector change only how rows look, never which rows there are.
    connect(&state.navigation(), &Navigation::changed, this, &GoalTimeline::repaintColumns);
    connect(&state.taskSource().changes(), &ChangeStream::tasksChanged, this, [this] { m_refresh.schedule(); });
    connect(&state.taskSource().changes(), &ChangeStream::goalsChanged, this, [this] { m_refresh.schedule(); });
    for (const auto signal : {&ZezuzozRecords::goalsChanged, &ZezuzozRecords::statusChanged, &ZezuzozRecords::pagingChanged})
        connect(&state.factory(), signal, this, [this] { m_refresh.schedule(); });
    refresh();
}

GoalTimeline::~GoalTimeline() = default;

void GoalTimeline::setScope(GoalTaskScope scope)
{
    if (scope == m_scope)
        return;
    m_goalID = scope.goalID;
    m_scope = std::move(scope);
    refresh();
}

void GoalTimeline::flush()
{
    m_refresh.flush();
}

void GoalTimeline::refresh()
{
    m_refresh.cancel();
    const Goal goal = ZezuzozData::goal(m_state.liveData(), m_goalID);
    std::vector<const ZezuzozTask*> tasks;
    for (const ZezuzozTask& task : m_state.taskSource().tasks())
        if (task.goalID == goal.id && m_scope.passesFilter(task))
            tasks.push_back(&task);
    const bool showMerged = m_state.preferences().timelineShowsMerged();
    m_mergedCount = TimelineRules::mergedCount(tasks);
    const std::vector<const ZezuzozTask*> rows = TimelineRules::visibleRows(std::move(tasks), showMerged);
    m_rowIDs.clear();
    m_rowIDs.reserve(rows.size());
    for (const ZezuzozTask* row : rows)
        m_rowIDs.push_back(row->id);
    m_keyNav.setLayout(TaskKeyNav::Layout::list(m_rowIDs));
    m_toggleCount = m_mergedCount + int(m_state.goals().olderMerged(goal));
    const bool older = m_state.goals().hasOlderTasks(goal);
    m_extras = TimelineRules::extras(int(m_rowIDs.size()), m_mergedCount, showMerged, older);
    m_dueOffset = goal.dueOffset;
    m_days = TimelineRules::dayColumns(TimelineRules::firstDay(m_state.liveData(), timelineNow(m_state), QTimeZone::systemTimeZone()), QLocale());
    static_cast<MergedToggleButton*>(m_toggle)->present(m_toggleCount, showMerged);
    m_toggle->setVisible(m_extras.toggle);
    static_cast<LoadOlderButton*>(m_loadOlder)->present(m_state.goals().isLoadingOlderTasks(goal));
    m_loadOlder->setVisible(m_extras.loadOlder);
    const int height = int(std::ceil(chartHeight()));
    m_labels->setFixedHeight(height);
    m_chart->setFixedHeight(height);
    m_chartScroll->setFixedHeight(height);
    placeButtons();
    repaintColumns();
}

void GoalTimeline::repaintColumns()
{
    m_labels->update();
    m_chart->update();
}

void GoalTimeline::placeButtons()
{
    const QSize toggle = m_toggle->sizeHint();
    m_toggle->move(int(TimelineRules::labelWidth) - 24 - 60 - toggle.width(), (headerHeightPx - toggle.height()) / 2);
    m_loadOlder->setGeometry(0, firstTaskRowY(m_extras) + int(m_rowIDs.size()) * rowHeightPx, int(TimelineRules::labelWidth), rowHeightPx);
}

double GoalTimeline::chartHeight() const
{
    return TimelineRules::chartHeight(int(m_rowIDs.size()), m_extras);
}

const ZezuzozTask* GoalTimeline::rowAt(int y) const
{
    const int top = firstTaskRowY(m_extras);
    if (y < top)
        return nullptr;
    const std::size_t index = std::size_t((y - top) / rowHeightPx);
    return index < m_rowIDs.size() ? m_state.taskSource().task(m_rowIDs[index]) : nullptr;
}

bool GoalTimeline::isSelected(const std::string& taskID) const
{
    return m_state.navigation().showInspector() && m_state.navigation().selectedTask() == taskID;
}
