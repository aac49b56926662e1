#include "BuildsOnChipsPopover.h"

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/TaskPage/StageTrackRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <map>

namespace {

constexpr int pickerWidth = 300;
// The key of the line shown while no task may be waited on; no task id has a space.
constexpr const char* noCandidateKey = "no candidate";

QPushButton* candidateRow(const ZezuzozTask& candidate, QWidget* parent)
{
    auto* row = new QPushButton(QString::fromStdString(candidate.id + "  " + candidate.title), parent);
    row->setObjectName(QStringLiteral("candidate.") + QString::fromStdString(candidate.id));
    row->setFlat(true);
    row->setCursor(Qt::PointingHandCursor);
    row->setFont(Theme::font(12));
    row->setStyleSheet(QStringLiteral("text-align: left; padding: 3px 6px;"));
    return row;
}

} // namespace

BuildsOnPopover::BuildsOnPopover(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent, Qt::Popup), m_state(state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("BuildsOnPopover"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(pickerWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    column->addWidget(new ThemedLabel(tr("Wait for another task to merge before this one builds"), Theme::textMuted,
                                      Theme::font(11.5), this));
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("buildsOn.filter"));
    m_filter->setPlaceholderText(tr("Filter by id or title"));
    column->addWidget(m_filter);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(2);
    column->addLayout(rows);
    m_rowParts.emplace(*rows);
    connect(m_filter, &QLineEdit::textChanged, this, &BuildsOnPopover::refresh);
    connect(&m_state.changes(), &ChangeStream::tasksChanged, this, &BuildsOnPopover::scheduleRefresh);
    connect(&m_state, &AppState::tasksChanged, this, &BuildsOnPopover::scheduleRefresh);
    refresh();
}

void BuildsOnPopover::showUnder(const QRect& anchor)
{
    adjustSize();
    QPoint place(anchor.left(), anchor.bottom() + 4);
    if (const QScreen* screen = QGuiApplication::screenAt(anchor.center())) {
        const QRect room = screen->availableGeometry();
        place.setX(std::clamp(place.x(), room.left(), std::max(room.left(), room.right() - width())));
        if (place.y() + height() > room.bottom())
            place.setY(anchor.top() - height() - 4);
    }
    move(place);
    show();
    m_filter->setFocus();
}

void BuildsOnPopover::setFilter(const QString& text)
{
    m_filter->setText(text);
}

QStringList BuildsOnPopover::offered() const
{
    return m_offered;
}

// The rule is read again against the tasks as they are now: a task that started waiting on this one
// since the row was drawn would close a loop, and is refused.
void BuildsOnPopover::pick(const std::string& id)
{
    const ZezuzozTask* task = m_state.task(m_taskID);
    if (!task || !mayBuildOn(*task, id, m_state.tasks())) {
        refresh();
        return;
    }
    // Closed before the edit, whose redraws may take the picker's owner away.
    AppState& state = m_state;
    const std::string taskID = m_taskID;
    const std::vector<std::string> after = withDependency(task->after, id);
    close();
    state.setAfter(taskID, after);
}

void BuildsOnPopover::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    emit closed();
}

void BuildsOnPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, Theme::cardBG.in(*this));
    painter.setPen(QPen(Theme::stroke.in(*this), 1));
    painter.drawPath(shape);
}

void BuildsOnPopover::scheduleRefresh()
{
    m_refreshCall.schedule();
}

// The rows follow the tasks while the picker is open; the filter and the row under the keyboard stay.
void BuildsOnPopover::refresh()
{
    m_refreshCall.cancel();
    m_offered.clear();
    const ZezuzozTask* task = m_state.task(m_taskID);
    const auto candidates = task ? buildsOnCandidates(*task, m_state.tasks(), m_filter->text().toStdString()) : std::vector<const ZezuzozTask*>{};
    std::vector<std::string> keys;
    std::map<std::string, const ZezuzozTask*> candidateOf;
    for (const ZezuzozTask* candidate : candidates) {
        keys.push_back(m_rowParts->versioned(candidate->id, candidate->title));
        candidateOf.emplace(keys.back(), candidate);
        m_offered.append(QString::fromStdString(candidate->id));
    }
    if (task && candidates.empty())
        keys.emplace_back(noCandidateKey);
    m_rowParts->show(keys, [&](const std::string& key) -> QWidget* {
        if (key == noCandidateKey)
            return new ThemedLabel(tr("No other open task of this goal to wait on"), Theme::textFaint, Theme::font(12), this);
        auto* row = candidateRow(*candidateOf.at(key), this);
        connect(row, &QPushButton::clicked, this, [this, id = candidateOf.at(key)->id] { pick(id); });
        return row;
    });
    adjustSize();
}
