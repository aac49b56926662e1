#include <TarvoZezuzoz/Models/Sidebar/SidebarRules.h>

#include <TarvoZezuzoz/Models/CountText.h>

#include <TarvoKit/Client/FeedState.h>

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace SidebarRules {
namespace {

using Kind = Destination::Kind;

std::string decimal(std::int64_t number)
{
    return std::to_string(number);
}

std::optional<std::string> decimalUnlessZero(std::int64_t number)
{
    if (number == 0)
        return std::nullopt;
    return decimal(number);
}

struct NavEntry {
    const char* title;
    std::string_view symbol;
    Kind kind;
};

constexpr std::array navEntries{
    NavEntry{"Inbox", "tray", Kind::inbox},
    NavEntry{"Requests", "tray.and.arrow.down", Kind::intake},
    NavEntry{"My tasks", "checkmark.circle", Kind::myTasks},
    NavEntry{"Day report", "doc.text", Kind::dayReport},
    NavEntry{"Needs a hand", "hand.raised", Kind::needsHand},
    NavEntry{"Activity", "waveform.path.ecg", Kind::activity},
    NavEntry{"Scratchpad", "note.text", Kind::scratchpad},
    NavEntry{"Docs", "doc.richtext", Kind::docs},
    NavEntry{"Decisions", "checkmark.seal", Kind::decisions},
    NavEntry{"Usage", "gauge.with.dots.needle.33percent", Kind::usage},
    NavEntry{"Statistics", "chart.bar.xaxis", Kind::statistics},
};

bool isShown(Kind kind, const SidebarFacts& facts)
{
    switch (kind) {
    case Kind::decisions:
        return facts.signedIn;
    case Kind::statistics:
        return !facts.signedIn || facts.isAdmin;
    default:
        return true;
    }
}

void fillNumbers(SidebarNavRow& row, const SidebarFacts& facts)
{
    switch (row.destination.kind()) {
    case Kind::inbox:
        row.badge = decimal(facts.myInboxItems);
        row.notificationMenu = true;
        break;
    case Kind::intake:
        row.count = decimalUnlessZero(facts.newIntake);
        break;
    case Kind::needsHand:
        row.badge = decimalUnlessZero(facts.handRaises);
        row.notificationMenu = true;
        break;
    case Kind::scratchpad:
        row.count = decimal(facts.notes);
        break;
    case Kind::docs:
        row.badge = facts.signedIn ? nonZeroBadge(facts.openThreads) : std::nullopt;
        row.count = decimal(facts.signedIn ? facts.activeDocs : demoDocCount);
        break;
    case Kind::decisions:
        row.badge = nonZeroBadge(facts.openDecisions);
        break;
    default:
        break;
    }
}

QDateTime localTime(TimePoint at)
{
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(milliseconds);
}

// The locale's short time form, hours and minutes only: some locales' short form carries seconds.
QString hoursAndMinutes(const QTime& time, const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(QRegularExpression(QStringLiteral("[:.]?s+")));
    return locale.toString(time, format);
}

QString timeWithOptionalWeekday(TimePoint at, TimePoint now, const QLocale& locale)
{
    const QDateTime when = localTime(at);
    const QString time = hoursAndMinutes(when.time(), locale);
    if (when.date() == localTime(now).date())
        return time;
    return locale.dayName(when.date().dayOfWeek(), QLocale::ShortFormat) + QLatin1Char(' ') + time;
}

} // namespace

std::vector<SidebarNavRow> navigationRows(const SidebarFacts& facts)
{
    std::vector<SidebarNavRow> rows;
    for (const NavEntry& entry : navEntries) {
        if (!isShown(entry.kind, facts))
            continue;
        SidebarNavRow row{entry.title, entry.symbol, Destination(entry.kind), std::nullopt, std::nullopt, false};
        fillNumbers(row, facts);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<Destination::Kind> navigationKinds()
{
    std::vector<Destination::Kind> kinds;
    for (const NavEntry& entry : navEntries)
        kinds.push_back(entry.kind);
    return kinds;
}

std::optional<NotificationStatus> notificationStatus(const NotificationSnooze& snooze, const std::optional<TimePoint>& quietUntil,
                                                     TimePoint now)
{
    if (snooze.isSnoozed(now))
        return NotificationStatus{NotificationStatus::Kind::snoozed, *snooze.snoozedUntil};
    if (snooze.enabled && quietUntil)
        return NotificationStatus{NotificationStatus::Kind::quietHours, *quietUntil};
    return std::nullopt;
}

QString untilText(TimePoint until, TimePoint now, const QLocale& locale)
{
    return timeWithOptionalWeekday(until, now, locale);
}

QString notificationStatusText(const NotificationStatus& status, TimePoint now, const QLocale& locale)
{
    const QString lead = status.kind == NotificationStatus::Kind::snoozed ? QStringLiteral("Snoozed until ")
                                                                          : QStringLiteral("Quiet hours until ");
    return lead + untilText(status.until, now, locale);
}

QString notificationStatusTooltip(NotificationStatus::Kind kind)
{
    if (kind == NotificationStatus::Kind::snoozed)
        return QStringLiteral("Resume notifications");
    return QStringLiteral("Your quiet hours, on every device: Settings \u203A Notifications");
}

QByteArray goalDragPayload(const std::string& goalId)
{
    return QByteArray::fromStdString(goalId);
}

std::optional<std::string> draggedGoal(const QByteArray& payload, const std::vector<std::string>& listed)
{
    const std::string id = payload.toStdString();
    if (std::ranges::find(listed, id) == listed.end())
        return std::nullopt;
    return id;
}

std::optional<GoalOrder::Move> goalDrop(const QByteArray& payload, std::size_t position, const std::vector<std::string>& listed)
{
    if (!draggedGoal(payload, listed))
        return std::nullopt;
    return GoalOrder::To{std::min(position, listed.size())};
}

bool GoalDropTarget::enter(const std::string& row)
{
    if (m_row == row)
        return false;
    m_row = row;
    return true;
}

bool GoalDropTarget::leave(const std::string& row)
{
    if (m_row != row)
        return false;
    m_row.reset();
    return true;
}

bool GoalDropTarget::drop()
{
    if (!m_row)
        return false;
    m_row.reset();
    return true;
}

std::vector<SidebarPerson> livePeople(const std::vector<SidebarMember>& members, const std::vector<Wire::Presence>& online,
                                      const std::optional<std::string>& myLogin)
{
    std::vector<SidebarPerson> rows;
    for (const SidebarMember& member : members) {
        SidebarPerson row{member.login, member.person, std::nullopt, false, false, std::nullopt, myLogin == member.login};
        const auto presence = std::ranges::find(online, member.login, &Wire::Presence::login);
        if (presence != online.end()) {
            row.online = true;
            row.mobile = presence->mobile.value_or(false);
            row.viewing = presence->viewing;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<SidebarPerson> demoPeople(const std::vector<Presence>& presence, const std::map<std::string, PersonStatus>& statuses,
                                      const Agent& me)
{
    std::vector<SidebarPerson> rows;
    for (const Presence& entry : presence) {
        const auto status = statuses.find(entry.person.name);
        rows.push_back(SidebarPerson{entry.person.name, entry.person, entry.viewing, true, false,
                                     status == statuses.end() ? std::nullopt : std::optional(status->second),
                                     isSameMember(entry.person, me)});
    }
    return rows;
}

std::string presenceText(const SidebarPerson& row)
{
    std::string text;
    if (row.viewing)
        text = "Viewing " + *row.viewing;
    else if (row.online)
        text = "Online";
    else
        return "Offline";
    if (row.online && row.mobile)
        text += " \u00B7 on mobile";
    return text;
}

bool isMine(const Wire::Machine& machine, const std::optional<std::string>& myLogin)
{
    return myLogin && machine.owner == *myLogin;
}

std::string_view liveMachineSymbol(const Wire::Machine& machine)
{
    return machine.health && machine.health->battery ? "laptopcomputer" : "desktopcomputer";
}

std::string liveMachineStatusLine(const Wire::Machine& machine, bool mine, const std::string& ownerFirstName,
                                  const LivePipRules::TaskOwner& ownerOf)
{
    const std::string owner = mine ? "Yours \u00B7 " : "Shared by " + ownerFirstName + " \u00B7 ";
    if (!machine.online)
        return owner + "offline";
    if (mine)
        return owner + countText(machine.sessions.size(), "session", "sessions");
    return owner + countText(LivePipRules::sharedCount(machine, ownerOf), "team slot", "team slots");
}

std::string liveMachineTooltip(const std::string& statusLine, const std::optional<std::string>& badgeLine)
{
    return badgeLine ? statusLine + "\n" + *badgeLine : statusLine;
}

bool isMine(const Machine& machine, const Agent& me)
{
    return isSameMember(machine.owner, me);
}

std::vector<Machine> demoSidebarMachines(const std::vector<Machine>& machines, const Agent& me)
{
    std::vector<Machine> shown;
    for (const Machine& machine : machines)
        if (isMine(machine, me) || machine.teamSlots > 0 || machine.lendIdle)
            shown.push_back(machine);
    return shown;
}

std::string_view demoMachineSymbol(Machine::Kind kind)
{
    switch (kind) {
    case Machine::Kind::laptop:
        return "laptopcomputer";
    case Machine::Kind::desktop:
        return "macstudio";
    case Machine::Kind::mini:
        return "macmini";
    }
    return "desktopcomputer";
}

namespace {

std::string statusWord(const Machine::Status& status)
{
    struct Word {
        std::string operator()(const Machine::Offline& offline) const { return "Offline \u00B7 " + offline.since; }
        std::string operator()(const Machine::Online&) const { return "Online"; }
        std::string operator()(const Machine::OnBattery&) const { return "On battery"; }
        std::string operator()(const Machine::Sleeping&) const { return "Asleep"; }
    };
    return std::visit(Word{}, status);
}

} // namespace

std::string demoMachineTooltip(const Machine& machine, bool mine)
{
    const std::string owner = mine ? "Your" : machine.owner.firstName() + "'s";
    return owner + " " + machine.model + " \u00B7 " + statusWord(machine.status) + " \u00B7 "
           + partText(machine.sessions.size(), std::size_t(machine.capacity), "slot", "slots") + " busy";
}

std::optional<std::string> selectedMachine(const Destination& destination, const std::optional<std::string>& focusedTask,
                                           const std::vector<std::string>& listed, const std::optional<std::string>& clicked)
{
    if (destination.kind() != Destination::Kind::machines || focusedTask || listed.empty())
        return std::nullopt;
    if (clicked && std::ranges::find(listed, *clicked) != listed.end())
        return clicked;
    return listed.front();
}

} // namespace SidebarRules
