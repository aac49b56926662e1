#include "DocsIndex.h"

#include <TarvoZezuzoz/Models/Diff/DiffNoteRules.h>

#include <QString>

#include <algorithm>

namespace DocsIndex {
namespace {

const Wire::Goal* goalWithId(const std::string& id, Goals goals)
{
    if (!goals.goals)
        return nullptr;
    for (const Wire::Goal& goal : *goals.goals)
        if (goal.id == id)
            return &goal;
    return nullptr;
}

// Plain string order: Unicode scalar values of the composed text, case first, no locale.
bool scalarLess(const std::string& a, const std::string& b)
{
    const QList<uint> left = QString::fromStdString(a).normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = QString::fromStdString(b).normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

} // namespace

std::vector<Group> grouped(const std::vector<Wire::Doc>& docs, Goals goals)
{
    std::vector<Group> groups;
    std::vector<Wire::Doc> withoutGoal;
    for (const Wire::Doc& doc : docs) {
        if (!doc.goal) {
            withoutGoal.push_back(doc);
            continue;
        }
        auto group = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.goal == doc.goal; });
        if (group == groups.end()) {
            std::string title = *doc.goal;
            if (goals.signedIn) {
                const Wire::Goal* goal = goalWithId(*doc.goal, goals);
                title = goal ? goal->name : "Unknown goal";
            }
            groups.push_back({doc.goal, std::move(title), {}});
            group = groups.end() - 1;
        }
        group->docs.push_back(doc);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return scalarLess(a.title, b.title); });
    if (!withoutGoal.empty())
        groups.push_back({std::nullopt, "No goal", std::move(withoutGoal)});
    return groups;
}

std::optional<std::string> goalName(const std::optional<std::string>& goalId, Goals goals)
{
    if (!goalId)
        return std::nullopt;
    if (!goals.signedIn)
        return goalId;
    if (const Wire::Goal* goal = goalWithId(*goalId, goals))
        return goal->name;
    return std::nullopt;
}

std::optional<std::string> goalId(const std::string& name, Goals goals)
{
    if (!goals.signedIn)
        return name;
    if (goals.goals)
        for (const Wire::Goal& goal : *goals.goals)
            if (goal.name == name)
                return goal.id;
    return std::nullopt;
}

std::string edited(const Wire::Doc& doc, std::chrono::system_clock::time_point now)
{
    return DiffNotes::relativeTime(doc.updatedAt, now).value_or(std::string());
}

} // namespace DocsIndex
