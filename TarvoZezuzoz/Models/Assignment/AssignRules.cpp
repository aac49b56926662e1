#include <TarvoZezuzoz/Models/Assignment/AssignRules.h>

#include <TarvoZezuzoz/Models/Assignment/FilterRules.h>

#include <QCollatorSortKey>

#include <algorithm>
#include <set>
#include <string_view>

namespace AssignRules {

namespace {

struct Ranked {
    const Agent* person;
    int rank;
    QCollatorSortKey name;
};

bool sameLogin(const Agent& person, const std::optional<std::string>& login)
{
    return login && person.github == login;
}

} // namespace

std::vector<AssignMatch> matches(const ZezuzozTask& task, const QString& query, bool everyone, const std::vector<Agent>& people,
                                 const Agent& me)
{
    const QString trimmed = FilterRules::trimmedQuery(query);
    std::vector<Ranked> kept;
    std::set<std::string_view> logins;
    for (const Agent& person : people) {
        if (!person.github || (!everyone && !sameLogin(person, me.github)) || !logins.insert(*person.github).second)
            continue;
        if (!trimmed.isEmpty() && !FilterRules::holds(person.name, trimmed) && !FilterRules::holds(*person.github, trimmed))
            continue;
        const int rank = sameLogin(person, task.owner.github) ? 0 : sameLogin(person, me.github) ? 1 : 2;
        kept.push_back({&person, rank, FilterRules::nameKey(person.name)});
    }
    std::ranges::stable_sort(kept, [](const Ranked& a, const Ranked& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.name.compare(b.name) < 0;
    });
    std::vector<AssignMatch> result;
    result.reserve(kept.size());
    for (const Ranked& entry : kept)
        result.push_back({*entry.person, sameLogin(*entry.person, task.owner.github)});
    return result;
}

std::string rowName(const Agent& person, const Agent& me)
{
    return isSameMember(person, me) ? person.name + " (you)" : person.name;
}

std::string title(const std::string& taskID)
{
    return "Assign " + taskID + " to";
}

QString noMatch(const QString& query)
{
    return QStringLiteral("No one matches \u2018") + query + QStringLiteral("\u2019");
}

} // namespace AssignRules
