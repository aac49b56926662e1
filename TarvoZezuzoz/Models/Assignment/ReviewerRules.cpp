#include <TarvoZezuzoz/Models/Assignment/ReviewerRules.h>

#include <TarvoZezuzoz/Models/Assignment/FilterRules.h>

#include <QCollatorSortKey>

#include <algorithm>
#include <set>

namespace ReviewerRules {

namespace {

// A login and a name never stand for each other, even when their texts are equal.
std::string identityKey(const Agent& person)
{
    return person.github ? "login:" + *person.github : "name:" + person.name;
}

std::set<std::string> requestedLogins(const ZezuzozTask& task)
{
    std::set<std::string> logins;
    for (const Agent& person : task.requested)
        if (person.github)
            logins.insert(*person.github);
    return logins;
}

} // namespace

bool reviewMode(const ZezuzozTask& task)
{
    return task.state == TaskState::reviewing;
}

std::string title(const ZezuzozTask& task)
{
    return reviewMode(task) ? "Request review from" : "Request plan approval from";
}

const std::vector<Agent>& approvedList(const ZezuzozTask& task)
{
    return reviewMode(task) ? task.reviews : task.approvals;
}

bool hasApproved(const ZezuzozTask& task, const Agent& person)
{
    return std::ranges::any_of(approvedList(task), [&](const Agent& approver) { return isSameMember(approver, person); });
}

std::vector<ReviewerMatch> matches(const ZezuzozTask& task, const QString& query, const std::vector<Agent>& people)
{
    const QString trimmed = FilterRules::trimmedQuery(query);
    const std::set<std::string> requested = requestedLogins(task);
    struct Kept {
        ReviewerMatch match;
        QCollatorSortKey name;
    };
    std::vector<Kept> kept;
    std::set<std::string> logins;
    for (const Agent& person : people) {
        if (!person.github || (task.owner.github && person.github == task.owner.github) || !logins.insert(*person.github).second)
            continue;
        if (!trimmed.isEmpty() && !FilterRules::holds(person.name, trimmed) && !FilterRules::holds(*person.github, trimmed))
            continue;
        kept.push_back({{person, requested.contains(*person.github)}, FilterRules::nameKey(person.name)});
    }
    std::ranges::stable_sort(kept, [](const Kept& a, const Kept& b) {
        if (a.match.requested != b.match.requested)
            return a.match.requested;
        return a.name.compare(b.name) < 0;
    });
    std::vector<ReviewerMatch> result;
    result.reserve(kept.size());
    for (Kept& entry : kept)
        result.push_back(std::move(entry.match));
    return result;
}

Toggle toggle(const ReviewerMatch& match)
{
    if (!match.person.github)
        return {};
    if (match.requested)
        return {{}, {*match.person.github}};
    return {{*match.person.github}, {}};
}

std::vector<ReviewerFace> faces(const ZezuzozTask& task)
{
    const std::vector<Agent>& approved = approvedList(task);
    std::set<std::string> approvedKeys;
    for (const Agent& person : approved)
        approvedKeys.insert(identityKey(person));
    std::vector<ReviewerFace> result;
    std::set<std::string> met;
    const auto consider = [&](const Agent& person) {
        std::string key = identityKey(person);
        if (!met.insert(key).second)
            return;
        const bool isApproved = approvedKeys.contains(key);
        result.push_back({person, isApproved, std::move(key)});
    };
    std::ranges::for_each(task.requested, consider);
    std::ranges::for_each(approved, consider);
    return result;
}

std::string faceHelp(const ReviewerFace& face)
{
    return face.person.name + ": " + (face.approved ? "approved" : "review requested");
}

bool offersGear(const ZezuzozTask& task)
{
    return task.state != TaskState::merged && task.state != TaskState::cancelled && task.state != TaskState::closed;
}

} // namespace ReviewerRules
