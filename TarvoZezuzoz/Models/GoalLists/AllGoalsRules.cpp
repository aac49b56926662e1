#include "AllGoalsRules.h"

#include <QString>

#include <algorithm>
#include <set>

namespace AllGoalsRules {
namespace {

std::string lower(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().toStdString();
}

bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

bool matches(const Goal& goal, const std::string& key)
{
    if (key.empty())
        return true;
    return lower(goal.name).find(key) != std::string::npos || lower(goal.prefix).starts_with(key)
        || lower(goal.summary).find(key) != std::string::npos;
}

bool keepsFollow(Show show, bool following)
{
    switch (show) {
    case Show::all: return true;
    case Show::following: return following;
    case Show::notFollowing: return !following;
    }
    return true;
}

} // namespace

std::string_view label(Show show)
{
    switch (show) {
    case Show::all: return "All";
    case Show::following: return "Following";
    case Show::notFollowing: return "Not following";
    }
    return "All";
}

std::string searchKey(std::string_view query)
{
    QString text = QString::fromUtf8(query.data(), qsizetype(query.size()));
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start]))
        ++start;
    while (end > start && isBlank(text[end - 1]))
        --end;
    return text.mid(start, end - start).toLower().toStdString();
}

std::vector<std::string> teams(const std::vector<Goal>& goals)
{
    std::set<std::string> names;
    for (const Goal& goal : goals)
        if (goal.team)
            names.insert(*goal.team);
    return {names.begin(), names.end()};
}

std::vector<Goal> shown(const std::vector<Goal>& goals, const Filter& filter, const IsFollowing& isFollowing)
{
    const std::string key = searchKey(filter.query);
    struct Kept {
        Goal goal;
        bool following;
        std::string name;
    };
    std::vector<Kept> kept;
    for (const Goal& goal : goals) {
        if (goal.archived != filter.archived)
            continue;
        if (filter.team && !(goal.team && sameIgnoringCase(*goal.team, *filter.team)))
            continue;
        const bool following = isFollowing(goal);
        if (!keepsFollow(filter.show, following) || !matches(goal, key))
            continue;
        kept.push_back({goal, following, lower(goal.name)});
    }
    std::ranges::stable_sort(kept, [](const Kept& a, const Kept& b) {
        if (a.following != b.following)
            return a.following;
        return a.name < b.name;
    });
    std::vector<Goal> result;
    result.reserve(kept.size());
    for (Kept& entry : kept)
        result.push_back(std::move(entry.goal));
    return result;
}

std::string countText(std::int64_t merged, std::int64_t total)
{
    if (total == 1)
        return std::to_string(merged) + " of 1 task";
    return std::to_string(merged) + " of " + std::to_string(total) + " tasks";
}

std::optional<std::string> leadText(const Agent& lead, const Agent& me)
{
    if (lead.name.empty())
        return std::nullopt;
    if (isSameMember(lead, me))
        return "You";
    return lead.firstName();
}

Empty emptyKind(std::size_t shownCount, bool hasNoGoals, const Filter& filter)
{
    if (shownCount > 0)
        return Empty::none;
    if (hasNoGoals)
        return Empty::noGoalsYet;
    return !filter.query.empty() || filter.team ? Empty::noMatch : Empty::nothingHere;
}

} // namespace AllGoalsRules
