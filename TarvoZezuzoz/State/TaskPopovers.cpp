#include <TarvoZezuzoz/State/TaskPopovers.h>

#include <TarvoZezuzoz/State/Told.h>

#include <utility>

void TaskPopovers::setOpeningLiveSession(std::optional<OpenSession> request)
{
    assignTelling(*this, m_openingLiveSession, std::move(request), &TaskPopovers::changed);
}

void TaskPopovers::setConfirmingCancel(std::optional<std::string> id)
{
    assignTelling(*this, m_confirmingCancel, std::move(id), &TaskPopovers::changed);
}

void TaskPopovers::setAttestingItem(std::optional<std::string> item)
{
    assignTelling(*this, m_attestingItem, std::move(item), &TaskPopovers::changed);
}

void TaskPopovers::setAttestReason(std::string reason)
{
    assignTelling(*this, m_attestReason, std::move(reason), &TaskPopovers::changed);
}

void TaskPopovers::setNamingEffort(std::optional<std::string> id)
{
    assignTelling(*this, m_namingEffort, std::move(id), &TaskPopovers::changed);
}

void TaskPopovers::setEffortDraft(std::string name)
{
    assignTelling(*this, m_effortDraft, std::move(name), &TaskPopovers::changed);
}

void TaskPopovers::setSchedulingTask(std::optional<std::string> id)
{
    assignTelling(*this, m_schedulingTask, std::move(id), &TaskPopovers::changed);
}

void TaskPopovers::setAssigningTask(std::optional<std::string> id)
{
    assignTelling(*this, m_assigningTask, std::move(id), &TaskPopovers::changed);
}

void TaskPopovers::setRenamingTask(std::optional<std::string> id)
{
    assignTelling(*this, m_renamingTask, std::move(id), &TaskPopovers::changed);
}

void TaskPopovers::setAssignQuery(std::string query)
{
    assignTelling(*this, m_assignQuery, std::move(query), &TaskPopovers::changed);
}

void TaskPopovers::setLinkingTask(std::optional<std::string> id)
{
    assignTelling(*this, m_linkingTask, std::move(id), &TaskPopovers::changed);
}

void TaskPopovers::setLinkQuery(std::string query)
{
    assignTelling(*this, m_linkQuery, std::move(query), &TaskPopovers::changed);
}

void TaskPopovers::setHighlightedMemory(std::optional<std::string> id)
{
    assignTelling(*this, m_highlightedMemory, std::move(id), &TaskPopovers::changed);
}
