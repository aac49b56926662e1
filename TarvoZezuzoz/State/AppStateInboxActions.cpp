// The inbox's one-click actions, by kind of item.

#include <TarvoZezuzoz/State/AppState.h>

#include <TarvoZezuzoz/State/DemoOrganisation.h>

void AppState::performInboxAction(const InboxItem& item)
{
    switch (item.kind) {
    case InboxItem::Kind::mention: {
        std::set<std::string> dismissed = demo().dismissedMentions();
        dismissed.insert(item.id());
        demo().setDismissedMentions(std::move(dismissed));
        openFocus(item.taskID);
        return;
    }
    case InboxItem::Kind::approval:
        approvePlan(item.taskID, false);
        return;
    case InboxItem::Kind::failing:
        rerunFailedChecks(item.taskID);
        return;
    case InboxItem::Kind::question:
    case InboxItem::Kind::review:
        openFocus(item.taskID);
        return;
    }
}
