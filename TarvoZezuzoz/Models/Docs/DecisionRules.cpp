#include "DecisionRules.h"

#include <TarvoZezuzoz/Models/Diff/DiffNoteRules.h>

#include <algorithm>

namespace DecisionRules {
namespace {

std::string timePart(const std::optional<std::uint64_t>& at, std::chrono::system_clock::time_point now)
{
    if (!at)
        return {};
    const std::optional<std::string> relative = DiffNotes::relativeTime(*at, now);
    return relative ? " " + *relative : std::string();
}

} // namespace

std::string badgeText(const Wire::Decision& decision)
{
    if (decision.status == Wire::DecisionStatus::proposed)
        return "open";
    return std::string(decision.status.rawValue());
}

Tint badgeTint(const Wire::Decision& decision)
{
    if (decision.status == Wire::DecisionStatus::proposed)
        return Tint::orange;
    if (decision.status == Wire::DecisionStatus::accepted)
        return Tint::green;
    if (decision.status == Wire::DecisionStatus::rejected)
        return Tint::red;
    return Tint::grey;
}

std::optional<std::string> chosen(const Wire::Decision& decision)
{
    if (decision.status == Wire::DecisionStatus::proposed || !decision.chosen)
        return std::nullopt;
    for (const Wire::DecisionOption& option : decision.options)
        if (option.id == *decision.chosen)
            return "→ " + option.label;
    return std::nullopt;
}

std::string who(const Wire::Decision& decision, std::chrono::system_clock::time_point now)
{
    if (decision.status == Wire::DecisionStatus::proposed) {
        std::string text = "proposed by @" + decision.proposedBy;
        if (decision.agent)
            text += " (" + *decision.agent + ")";
        return text + timePart(decision.proposedAt, now);
    }
    return std::string(decision.status.rawValue()) + " by @" + decision.decidedBy.value_or("?") + timePart(decision.decidedAt, now);
}

std::optional<std::string> docPart(const Wire::Decision& decision, const std::vector<Wire::Doc>& docs)
{
    for (const Wire::Doc& doc : docs)
        if (doc.id == decision.doc)
            return "· in " + (doc.title.empty() ? std::string("Untitled doc") : doc.title);
    return std::nullopt;
}

std::vector<std::string> people(const std::vector<Wire::Decision>& decisions)
{
    std::vector<std::string> logins;
    for (const Wire::Decision& decision : decisions) {
        logins.push_back(decision.proposedBy);
        if (decision.decidedBy)
            logins.push_back(*decision.decidedBy);
    }
    std::sort(logins.begin(), logins.end());
    logins.erase(std::unique(logins.begin(), logins.end()), logins.end());
    return logins;
}

std::string filterText(FeedState::DecisionFilter filter, std::size_t count)
{
    const std::string label(FeedState::label(filter));
    if (filter == FeedState::DecisionFilter::all)
        return label;
    return label + " " + std::to_string(count);
}

std::string emptyTitle(FeedState::DecisionFilter filter)
{
    return filter == FeedState::DecisionFilter::open ? "No open decisions" : "No decisions match";
}

} // namespace DecisionRules
