#include "TaskTimeCard.h"

#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/Inspector/TaskTimeLayout.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskInfoCardsSupport.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace TimeCardParts {

QWidget* headline(const QString& title, std::uint64_t duration, QWidget* parent)
{
    auto* figure = new QWidget(parent);
    figure->setObjectName(QStringLiteral("headline.") + title);
    auto* stack = new QVBoxLayout(figure);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(1);
    auto* value = new ThemedLabel(QString::fromStdString(TaskTimes::format(duration)), Theme::text, Theme::font(15, QFont::DemiBold), figure);
    value->setObjectName(QStringLiteral("headline.value"));
    stack->addWidget(value);
    stack->addWidget(new ThemedLabel(title, Theme::textMuted, Theme::font(10.5), figure));
    return figure;
}

} // namespace TimeCardParts

TaskTimeCard::TaskTimeCard(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("TaskTimeCard"));
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(10);
    TaskCardsSupport::followTask(m_state, m_taskID, this, TaskCardsSupport::coalesced(this, [this] { refresh(); }));
    refresh();
}

QString TaskTimeCard::detail(const TaskTimes::Stage& stage)
{
    return QString::fromStdString(TaskTimeLayout::stageDetail(stage));
}

void TaskTimeCard::refresh()
{
    TaskCardsSupport::clearLayout(m_stack);
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    TaskCardsSupport::showWhileTaskExists(*this, task != nullptr);
    ++m_tickGeneration;
    if (!task) {
        m_times.reset();
        return;
    }
    const TaskTimes times(task->createdAtMs, task->stages, m_state.clock().wallNow());
    m_times = times;
    m_stack->addWidget(header(times));
    m_stack->addWidget(headlines(times));
    m_stack->addWidget(new TaskTimeBar(times, this));
    auto* rows = new QVBoxLayout;
    rows->setSpacing(5);
    for (const auto& stage : times.stages)
        rows->addWidget(stageRow(stage));
    m_stack->addLayout(rows);
    armTick();
}

void TaskTimeCard::armTick()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task)
        return;
    const std::uint64_t generation = m_tickGeneration;
    const auto interval = std::chrono::duration_cast<std::chrono::milliseconds>(TaskTimeLayout::refreshInterval(task->state));
    m_state.clock().after(interval, this, [this, generation] {
        if (generation == m_tickGeneration)
            refresh();
    });
}

QWidget* TaskTimeCard::header(const TaskTimes& times)
{
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new SectionLabel(tr("Time"), row), 0, Qt::AlignBaseline);
    line->addStretch(1);
    if (times.estimated) {
        auto* estimated = new ThemedLabel(tr("estimated"), Theme::textFaint, Theme::font(10.5), row);
        estimated->setObjectName(QStringLiteral("time.estimated"));
        estimated->setToolTip(tr("Worked out from the task's history: it started before the factory kept its stages."));
        line->addWidget(estimated, 0, Qt::AlignBaseline);
    }
    return row;
}

QWidget* TaskTimeCard::headlines(const TaskTimes& times)
{
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(14);
    line->addWidget(TimeCardParts::headline(tr("Total"), times.total, row));
    line->addWidget(TimeCardParts::headline(tr("Working"), times.working, row));
    line->addWidget(TimeCardParts::headline(tr("Waiting"), times.waiting, row));
    line->addStretch(1);
    return row;
}

QWidget* TaskTimeCard::stageRow(const TaskTimes::Stage& stage)
{
    const TaskState state = LiveAdapter::state(stage.stage);
    const ThemeColor color = Theme::State::of(state);
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("stage.") + QString::fromStdString(stage.id()));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(7);
    auto* dot = new ColorDot(color, row);
    line->addWidget(dot);
    line->addWidget(new ThemedLabel(QString::fromUtf8(label(state).data()), Theme::text, Theme::font(12), row));
    if (stage.open) {
        auto* now = new ThemedLabel(tr("now"), color, Theme::font(10, QFont::Medium), row);
        now->setObjectName(QStringLiteral("stage.now"));
        line->addWidget(now);
    }
    line->addSpacing(8);
    line->addStretch(1);
    // In a narrow card the detail gives way first, ending with an ellipsis and whole in its tooltip.
    auto* detailText = ThemedLabel::elided(detail(stage), Theme::textMuted, Theme::font(12), row, QStringLiteral("stage.detail"));
    line->addWidget(detailText);
    return row;
}
