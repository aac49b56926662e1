#include <TarvoZezuzoz/Models/Rail/RailRules.h>

#include <TarvoZezuzoz/Models/CountText.h>
#include <TarvoZezuzoz/Models/Sidebar/SidebarRules.h>
#include <TarvoZezuzoz/Models/UsageSummary.h>

#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace RailRules {

int inboxBadge(const std::vector<InboxItem>& items, const Agent& me)
{
    return static_cast<int>(std::ranges::count_if(items, [&](const InboxItem& item) { return isSameMember(item.assignee, me); }));
}

std::optional<std::string> waitingDetail(int count)
{
    if (count < 1)
        return std::nullopt;
    return std::to_string(count) + " waiting";
}

bool showsStatistics(bool signedIn, bool isAdmin)
{
    return !signedIn || isAdmin;
}

std::vector<PageItem> pageItems(const Counts& counts)
{
    using Kind = Destination::Kind;
    std::vector<PageItem> items{
        {"Inbox", "tray", Destination(Kind::inbox), counts.inboxMine, Tint::awaitingApproval, waitingDetail(counts.inboxMine)},
        {"Requests", "tray.and.arrow.down", Destination(Kind::intake), counts.newIntake, Tint::building, waitingDetail(counts.newIntake)},
        {"My tasks", "checkmark.circle", Destination(Kind::myTasks), 0, Tint::awaitingApproval, std::nullopt},
        {"Day report", "doc.text", Destination(Kind::dayReport), 0, Tint::awaitingApproval, std::nullopt},
        {"Needs a hand", "hand.raised", Destination(Kind::needsHand), counts.handRaises, Tint::cancelled, waitingDetail(counts.handRaises)},
        {"Activity", "waveform.path.ecg", Destination(Kind::activity), 0, Tint::awaitingApproval, std::nullopt},
        {"Scratchpad", "note.text", Destination(Kind::scratchpad), 0, Tint::awaitingApproval, countText(std::size_t(counts.notes), "note", "notes")},
        {"Docs", "doc.richtext", Destination(Kind::docs), 0, Tint::awaitingApproval, countText(std::size_t(counts.docs), "doc", "docs")},
        {"Usage", "gauge.with.dots.needle.33percent", Destination(Kind::usage), 0, Tint::awaitingApproval, counts.usage},
    };
    if (showsStatistics(counts.signedIn, counts.isAdmin))
        items.push_back({"Statistics", "chart.bar.xaxis", Destination(Kind::statistics), 0, Tint::awaitingApproval, std::nullopt});
    return items;
}

bool isPageSelected(const Destination& item, const Destination& shown, bool taskOpen, bool composing)
{
    return item == shown && !taskOpen && !composing;
}

std::string badgeText(int count)
{
    return std::to_string(count);
}

std::string factoryName(bool signedIn, const std::optional<std::string>& displayName, const std::string& orgName)
{
    if (!signedIn)
        return sampleOrganisation;
    return displayName ? *displayName : orgName;
}

std::optional<std::string> usageDetail(const std::vector<UsageAccount>& accounts, const std::optional<std::string>& meLogin)
{
    const std::optional<UsageAccount> busiest = UsageSummary::busiest(accounts, meLogin);
    if (!busiest)
        return std::nullopt;
    return UsageSummary::text(*busiest, false);
}

std::string goalDetail(std::int64_t merged, std::int64_t total)
{
    return std::to_string(merged) + " of " + std::to_string(total) + " merged";
}

double goalProgress(std::int64_t merged, std::int64_t total)
{
    return double(merged) / double(std::max<std::int64_t>(total, 1));
}

MachineItem liveMachine(const Wire::Machine& machine, const std::optional<std::string>& meLogin)
{
    MachineItem item;
    item.title = machine.name;
    item.mine = meLogin && *meLogin == machine.owner;
    const std::string owner = item.mine ? std::string("Yours") : machine.owner;
    item.detail = owner + " · " + (machine.online ? countText(machine.sessions.size(), "session", "sessions") : std::string("offline"));
    item.icon = machine.health && machine.health->battery ? "laptopcomputer" : "desktopcomputer";
    item.faint = !machine.online;
    if (!machine.online)
        item.dot = Tint::cancelled;
    item.used = static_cast<int>(machine.sessions.size());
    const std::uint32_t teamSlots = machine.settings ? machine.settings->teamSlots : 0;
    item.slotCount = item.mine ? static_cast<int>(machine.capacity.value_or(std::uint32_t(machine.sessions.size()))) : static_cast<int>(teamSlots);
    return item;
}

MachineItem demoMachine(const Machine& machine, const Agent& me)
{
    MachineItem item;
    item.title = machine.id;
    item.mine = SidebarRules::isMine(machine, me);
    const std::string owner = item.mine ? std::string("Yours") : machine.owner.firstName() + "'s";
    const auto* offline = std::get_if<Machine::Offline>(&machine.status);
    item.detail = owner + " · "
                  + (offline ? "Offline · " + offline->since
                             : std::to_string(machine.sessions.size()) + "/" + std::to_string(machine.capacity) + " busy");
    item.icon = SidebarRules::demoMachineSymbol(machine.kind);
    item.faint = std::holds_alternative<Machine::Sleeping>(machine.status);
    if (offline)
        item.dot = Tint::cancelled;
    else if (machine.pause)
        item.dot = Tint::awaitingApproval;
    item.used = item.mine ? static_cast<int>(machine.sessions.size()) : machine.teamUsed();
    item.slotCount = item.mine ? machine.capacity : machine.teamSlots;
    return item;
}

std::optional<UpdateItem> updateItem(const UpdatePhase& phase)
{
    using Action = UpdatePhase::Action;
    if (phase.is<UpdatePhase::Idle>())
        return std::nullopt;
    UpdateItem item;
    item.detail = phase.detail();
    if (const auto* downloading = phase.as<UpdatePhase::Downloading>()) {
        item.title = "Downloading";
        item.action = Action::cancel;
        item.ring = true;
        if (downloading->expected > 0)
            item.fraction = std::min(1.0, double(downloading->received) / double(downloading->expected));
    } else if (const auto* extracting = phase.as<UpdatePhase::Extracting>()) {
        item.title = "Preparing";
        item.ring = true;
        item.fraction = std::clamp(extracting->fraction, 0.0, 1.0);
    } else if (phase.is<UpdatePhase::Checking>()) {
        item.title = "Checking…";
        item.action = Action::cancel;
        item.ring = true;
    } else if (phase.is<UpdatePhase::Installing>()) {
        item.title = "Installing";
        item.ring = true;
    } else if (phase.is<UpdatePhase::Available>()) {
        item.title = "Update available";
        item.action = Action::install;
        item.symbol = "arrow.down.circle";
        item.accent = true;
    } else if (phase.is<UpdatePhase::ReadyToRelaunch>()) {
        item.title = "Update ready";
        item.action = Action::relaunch;
        item.symbol = "arrow.clockwise.circle";
        item.accent = true;
    } else if (phase.is<UpdatePhase::Failed>()) {
        item.title = "Couldn't update";
        item.action = Action::retry;
        item.symbol = "exclamationmark.triangle";
    } else {
        item.title = "You're up to date";
        item.symbol = "checkmark.circle";
    }
    if (item.ring)
        item.symbol = "arrow.down";
    return item;
}

bool notificationsOn(const NotificationSnooze& snooze, NotificationSnooze::TimePoint now)
{
    return snooze.isActive(now);
}

bool notificationsDot(const NotificationSnooze& snooze, NotificationSnooze::TimePoint now)
{
    return snooze.isSnoozed(now);
}

std::string notificationsStatus(const NotificationSnooze& snooze, NotificationSnooze::TimePoint now)
{
    if (!snooze.enabled)
        return "Notifications off";
    if (snooze.isSnoozed(now)) {
        const QDateTime until = QDateTime::fromMSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::milliseconds>(snooze.snoozedUntil->time_since_epoch()).count());
        return "Snoozed until " + QLocale().toString(until.time(), QLocale::ShortFormat).toStdString();
    }
    return "Notifications on";
}

} // namespace RailRules
