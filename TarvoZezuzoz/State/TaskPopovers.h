#pragma once

// Which task's popover is open, for the popovers scoped to one task: each field holds the id of the
// one task (or criterion, or memory) whose popover shows, and the text typed into it. Views that
// show one of them follow `changed`.

#include <TarvoZezuzoz/State/OpenSession.h>

#include <QObject>

#include <optional>
#include <string>

class TaskPopovers final : public QObject {
    Q_OBJECT

public:
    const std::optional<OpenSession>& openingLiveSession() const { return m_openingLiveSession; }
    void setOpeningLiveSession(std::optional<OpenSession> request);
    const std::optional<std::string>& confirmingCancel() const { return m_confirmingCancel; }
    void setConfirmingCancel(std::optional<std::string> id);
    const std::optional<std::string>& attestingItem() const { return m_attestingItem; }
    void setAttestingItem(std::optional<std::string> item);
    const std::string& attestReason() const { return m_attestReason; }
    void setAttestReason(std::string reason);
    const std::optional<std::string>& namingEffort() const { return m_namingEffort; }
    void setNamingEffort(std::optional<std::string> id);
    const std::string& effortDraft() const { return m_effortDraft; }
    void setEffortDraft(std::string name);
    const std::optional<std::string>& schedulingTask() const { return m_schedulingTask; }
    void setSchedulingTask(std::optional<std::string> id);
    const std::optional<std::string>& assigningTask() const { return m_assigningTask; }
    void setAssigningTask(std::optional<std::string> id);
    const std::optional<std::string>& renamingTask() const { return m_renamingTask; }
    void setRenamingTask(std::optional<std::string> id);
    const std::string& assignQuery() const { return m_assignQuery; }
    void setAssignQuery(std::string query);
    const std::optional<std::string>& linkingTask() const { return m_linkingTask; }
    void setLinkingTask(std::optional<std::string> id);
    const std::string& linkQuery() const { return m_linkQuery; }
    void setLinkQuery(std::string query);
    const std::optional<std::string>& highlightedMemory() const { return m_highlightedMemory; }
    void setHighlightedMemory(std::optional<std::string> id);

signals:
    void changed();

private:
    std::optional<OpenSession> m_openingLiveSession;
    std::optional<std::string> m_confirmingCancel;
    std::optional<std::string> m_attestingItem;
    std::string m_attestReason;
    std::optional<std::string> m_namingEffort;
    std::string m_effortDraft;
    std::optional<std::string> m_schedulingTask;
    std::optional<std::string> m_assigningTask;
    std::optional<std::string> m_renamingTask;
    std::string m_assignQuery;
    std::optional<std::string> m_linkingTask;
    std::string m_linkQuery;
    std::optional<std::string> m_highlightedMemory;
};
