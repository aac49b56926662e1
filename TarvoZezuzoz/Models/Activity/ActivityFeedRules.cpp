#include <TarvoZezuzoz/Models/Activity/ActivityFeedRules.h>

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <algorithm>

namespace ActivityFeed {

namespace {

bool passesFilter(const ActivityLog::Entry& entry, ActivityLog::Filter filter, const Agent& me)
{
    switch (filter) {
    case ActivityLog::Filter::everyone: return true;
    case ActivityLog::Filter::people: return !entry.isAgent;
    case ActivityLog::Filter::agents: return entry.isAgent;
    case ActivityLog::Filter::mine: return isSameMember(entry.task->owner, me);
    }
    return false;
}

bool inScope(const ActivityLog::Entry& entry, const Scope& scope)
{
    return scope.allGoals || isSameMember(entry.task->owner, scope.me) || scope.followedGoals.contains(entry.task->goalID);
}

} // namespace

Visible visible(const ActivityLog& feed, ActivityLog::Filter filter, const Scope& scope)
{
    Visible shown;
    for (const ActivityLog::Entry& entry : feed.entries) {
        if (!passesFilter(entry, filter, scope.me))
            continue;
        if (inScope(entry, scope))
            shown.entries.push_back(&entry);
        else
            ++shown.hidden;
    }
    return shown;
}

std::string dayTitle(std::optional<std::uint64_t> at, std::chrono::system_clock::time_point now)
{
    if (!at)
        return "Recent";
    const QDate day = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(*at)).date();
    const auto nowMilliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const QDate today = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(nowMilliseconds)).date();
    if (day == today)
        return "Today";
    if (day == today.addDays(-1))
        return "Yesterday";
    return QLocale().toString(day, QStringLiteral("dddd, MMM d")).toStdString();
}

std::string subtitle(bool allGoals)
{
    return allGoals ? "What people and agents did across every goal, newest first."
                    : "What people and agents did in the goals you follow and on your tasks, newest first.";
}

std::string showingText(long long shown, long long total)
{
    const QLocale locale;
    return (QStringLiteral("Showing ") + locale.toString(std::min(shown, total)) + QStringLiteral(" of ") + locale.toString(total))
        .toStdString();
}

std::string moreText(long long shown, long long total)
{
    return "Show " + std::to_string(std::clamp(total - shown, 0LL, static_cast<long long>(pageSize))) + " more";
}

} // namespace ActivityFeed
