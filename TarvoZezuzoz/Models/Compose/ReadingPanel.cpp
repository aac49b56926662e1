#include <TarvoZezuzoz/Models/Compose/ReadingPanel.h>

#include <TarvoZezuzoz/Models/CountText.h>
#include <TarvoZezuzoz/Models/Palette.h>

#include <algorithm>

namespace ReadingPanel {

namespace {

template <class Value>
Value entryOr(const std::map<RiskLevel, Value>& entries, RiskLevel level, Value fallback)
{
    const auto found = entries.find(level);
    return found == entries.end() ? fallback : found->second;
}

// The first of the words between spaces; empty when there is none.
std::string firstWord(const std::string& name)
{
    const std::size_t start = name.find_first_not_of(' ');
    if (start == std::string::npos)
        return {};
    return name.substr(start, name.find(' ', start) - start);
}

struct SourceName {
    std::string operator()(const IntakeSource::Slack& slack) const { return "Slack " + slack.channel; }
    std::string operator()(const IntakeSource::Linear&) const { return "Linear"; }
    std::string operator()(const IntakeSource::Jira&) const { return "Jira"; }
    std::string operator()(const IntakeSource::Api&) const { return "the API"; }
};

} // namespace

RiskLevel areaLevel(const RiskPolicy& policy, const std::vector<std::string>& areas)
{
    return policy.areaLevel(areas);
}

ColorPair areaColour(RiskLevel level)
{
    switch (level) {
    case RiskLevel::low: return Palette::merged;
    case RiskLevel::medium: return Palette::awaitingApproval;
    case RiskLevel::high: return Palette::cancelled;
    }
    return Palette::merged;
}

std::string levelWord(RiskLevel level)
{
    switch (level) {
    case RiskLevel::low: return "low";
    case RiskLevel::medium: return "medium";
    case RiskLevel::high: return "high";
    }
    return "low";
}

int approvals(const RiskPolicy& policy, RiskLevel level)
{
    return entryOr(policy.planApprovals, level, 1);
}

int reviews(const RiskPolicy& policy, RiskLevel level)
{
    return entryOr(policy.finalReviews, level, 1);
}

bool autoMerges(const RiskPolicy& policy, RiskLevel level)
{
    return policy.autoMerges && entryOr(policy.autoMerge, level, false);
}

std::string checkCount(std::size_t items)
{
    return countText(items, "check", "checks");
}

std::string_view proofSymbol(DoneCriterion::ProofKind proof)
{
    switch (proof) {
    case DoneCriterion::ProofKind::screenshot: return "photo";
    case DoneCriterion::ProofKind::video: return "play.rectangle";
    case DoneCriterion::ProofKind::terminal: return "terminal";
    case DoneCriterion::ProofKind::tests: return "checklist";
    }
    return "terminal";
}

std::string sizeNote(const RiskPolicy& policy)
{
    return "Size is estimated once the plan lists files. Over " + std::to_string(policy.maxFiles) + " files or " +
           std::to_string(policy.maxLines) + " lines and Tarvo will offer to split it.";
}

std::array<std::string, 4> steps(const std::string& assignee, const RiskPolicy& policy, RiskLevel level)
{
    const int approvalCount = approvals(policy, level);
    const int reviewCount = reviews(policy, level);
    const std::string word = levelWord(level);
    std::string approval = approvalCount == 0 ? "Plan builds without approval at " + word + " risk."
                                              : "Plan needs " + countText(std::size_t(approvalCount), "approval", "approvals") + " at " + word + " risk.";
    std::string merge = autoMerges(policy, level) ? "Auto-merges once proofs and CI pass."
                        : reviewCount == 0        ? "Merges without a human review."
                                                  : countText(std::size_t(reviewCount), "review", "reviews") + " before someone merges.";
    return {assignee + " drafts a plan: steps, files and estimated size.", std::move(approval),
            assignee + " builds, opens a PR and attaches proof for each check.", std::move(merge)};
}

std::string notifiedNames(const std::vector<Agent>& mentions)
{
    std::string names;
    for (const Agent& person : mentions) {
        if (!names.empty())
            names += ", ";
        names += firstWord(person.name);
    }
    return names;
}

std::string requestOrigin(const IntakeRequest& request)
{
    return request.requester.firstName() + " \u00B7 " + std::visit(SourceName{}, request.source.kind);
}

std::vector<PickerOption> repoOptions(const std::vector<std::string>& repos)
{
    std::vector<PickerOption> options;
    if (repos.size() < 2)
        return options;
    options.push_back({repos.front() + " (default)", std::nullopt});
    for (auto repo = repos.begin() + 1; repo != repos.end(); ++repo)
        options.push_back({*repo, *repo});
    return options;
}

std::vector<PickerOption> plannerOptions(const std::string& assignee, const std::vector<std::pair<Agent, int>>& agentLoads)
{
    std::vector<PickerOption> options{{"Auto \u00B7 " + assignee, std::nullopt}};
    for (const auto& [agent, load] : agentLoads)
        options.push_back({agent.name + " \u00B7 " + std::to_string(load) + " in flight", agent.name});
    return options;
}

} // namespace ReadingPanel
