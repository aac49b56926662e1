#include <TarvoZezuzoz/Models/Inbox/InboxScreen.h>

#include <TarvoZezuzoz/Models/CountText.h>

#include <boost/unordered/unordered_flat_set.hpp>

#include <array>
#include <string_view>
#include <utility>

namespace InboxScreen {

const KindLook& look(InboxItem::Kind kind)
{
    static const std::array<KindLook, allInboxKinds.size()> looks{
        KindLook{"Mentions", "Mentions", "at", "Reply", false},
        KindLook{"Plans awaiting approval", "Approvals", "hand.raised.fill", "Approve", true},
        KindLook{"Questions from agents", "Questions", "questionmark.bubble.fill", "Reply", false},
        KindLook{"Failing checks", "Failing", "xmark.octagon.fill", "Retry", false},
        KindLook{"Ready for review", "Review", "eye.fill", "Review", true},
    };
    return looks[static_cast<std::size_t>(kind)];
}

std::string headerLine(int count, int goals, bool mine)
{
    const std::string who = mine ? "you" : "the team";
    if (count < 1)
        return "Nothing is waiting on " + who + ".";
    return countText(std::size_t(count), "thing", "things") + " across " + countText(std::size_t(std::max(goals, 0)), "goal", "goals") +
           (count == 1 ? " is" : " are") + " waiting on " + who + ".";
}

const std::vector<std::size_t>& Shown::positions(InboxItem::Kind kind) const
{
    return groups[static_cast<std::size_t>(kind)].second;
}

std::vector<InboxItem> Shown::list(InboxItem::Kind kind) const
{
    std::vector<InboxItem> listed;
    for (const std::size_t position : positions(kind))
        listed.push_back(item(position));
    return listed;
}

std::vector<InboxItem> Shown::shownItems() const
{
    std::vector<InboxItem> shown;
    for (const InboxItem::Kind kind : shownKinds)
        for (const std::size_t position : positions(kind))
            shown.push_back(item(position));
    return shown;
}

Shown derive(InboxItems inbox, const Scope& scope, const IsMine& isMine)
{
    Shown shown;
    shown.inbox = std::move(inbox);
    for (const InboxItem::Kind kind : allInboxKinds)
        shown.groups.emplace_back(kind, std::vector<std::size_t>{});
    const std::vector<InboxItem>& all = *shown.inbox;
    // Flat sets of views into the items and their goals' ids: a switch over thousands of items
    // copies none of their texts and makes no node per item.
    boost::unordered_flat_set<std::string_view> goals;
    for (std::size_t position = 0; position < all.size(); ++position) {
        const InboxItem& item = all[position];
        const bool mine = isMine(item);
        shown.mineCount += mine ? 1 : 0;
        if (scope.mineOnly && !mine)
            continue;
        shown.items.push_back(position);
        shown.groups[static_cast<std::size_t>(item.kind)].second.push_back(position);
        if (item.goalID)
            goals.insert(*item.goalID);
    }
    shown.goalCount = int(goals.size());
    boost::unordered_flat_set<std::string_view> seen;
    seen.reserve(shown.items.size());
    for (const auto& [kind, positions] : shown.groups) {
        if (positions.empty() || (scope.filter && *scope.filter != kind))
            continue;
        shown.shownKinds.push_back(kind);
        for (const std::size_t position : positions)
            if (seen.insert(all[position].taskID).second)
                shown.rowTasks.push_back(all[position].taskID);
    }
    return shown;
}

Shown derive(const std::vector<InboxItem>& inbox, const Scope& scope, const IsMine& isMine)
{
    return derive(std::make_shared<const std::vector<InboxItem>>(inbox), scope, isMine);
}

Scope choosingKind(Scope scope, std::optional<InboxItem::Kind> kind)
{
    scope.filter = kind;
    return scope;
}

Scope choosingScope(Scope, bool mineOnly)
{
    return Scope{std::nullopt, mineOnly};
}

Scope settled(Scope scope, const Shown& shown)
{
    if (scope.filter && shown.count(*scope.filter) == 0)
        scope.filter.reset();
    return scope;
}

Scope fromDemoWord(Scope, std::string_view word)
{
    return Scope{std::nullopt, word != "team"};
}

std::optional<InboxItem> primaryItem(const Shown& shown, const std::string& taskID)
{
    for (const InboxItem::Kind kind : shown.shownKinds)
        for (const std::size_t position : shown.positions(kind))
            if (shown.item(position).taskID == taskID)
                return shown.item(position);
    return std::nullopt;
}

std::string caughtUpDetail(bool mine)
{
    return mine ? "Nothing needs your review, approval or answer right now." : "Nothing across the team is waiting on a person right now.";
}

std::optional<std::string> caughtUpAction(bool mine, std::size_t teamCount)
{
    if (!mine || teamCount == 0)
        return std::nullopt;
    return std::to_string(teamCount) + " waiting on the team";
}

} // namespace InboxScreen
