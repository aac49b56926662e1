#include "TaskRiskBadge.h"

#include "RiskBadge.h"

#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QHBoxLayout>

TaskRiskBadge::TaskRiskBadge(AppState& state, std::string taskID, bool compact, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID)), m_compact(compact)
{
    setObjectName(QStringLiteral("taskRiskBadge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_later = std::make_unique<CoalescedCall>(*this, [this] { refresh(); });
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, [this] { m_later->schedule(); });
    connect(&m_state.operations(), &TaskOperations::riskChanged, this, [this] { m_later->schedule(); });
    refresh();
}

TaskRiskBadge::~TaskRiskBadge() = default;

void TaskRiskBadge::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    const std::optional<RiskAssessment> risk = task ? m_state.operations().risk(*task) : std::nullopt;
    if (!risk)
        return hide();
    if (parentWidget())
        show();
    if (m_badge && m_badge->level() == risk->level)
        return;
    delete m_badge;
    m_badge = new RiskBadge(risk->level, m_compact, this);
    layout()->addWidget(m_badge);
}
