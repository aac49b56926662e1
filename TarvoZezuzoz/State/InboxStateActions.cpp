// The inbox's one-click actions, by kind of item.

#include <TarvoZezuzoz/State/InboxState.h>

#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/Told.h>

void InboxState::setDismissedMentions(std::set<std::string> ids)
{
    assignTelling(*this, m_dismissedMentions, std::move(ids), &InboxState::dismissedChanged);
}

void InboxState::performInboxAction(const InboxItem& item)
{
    switch (item.kind) {
    case InboxItem::Kind::mention: {
        std::set<std::string> dismissed = m_dismissedMentions;
        dismissed.insert(item.id());
        setDismissedMentions(std::move(dismissed));
        m_moves.openFocus(item.taskID);
        return;
    }
    case InboxItem::Kind::approval:
        m_operations.approvePlan(item.taskID, false);
        return;
    case InboxItem::Kind::failing:
        m_operations.rerunFailedChecks(item.taskID);
        return;
    case InboxItem::Kind::question:
    case InboxItem::Kind::review:
        m_moves.openFocus(item.taskID);
        return;
    }
}
