#include <TarvoZezuzoz/Models/ReadingPanelRules.h>

#include <TarvoZezuzoz/Models/Palette.h>

#include <algorithm>

namespace ReadingPanelRules {

namespace {

template <class Value>
Value entry(const std::map<RiskLevel, Value>& entries, RiskLevel level, Value fallback)
{
    const auto found = entries.find(level);
    return found == entries.end() ? fallback : found->second;
}

std::string counted(int count, std::string_view noun)
{
    std::string text = std::to_string(count);
    text += ' ';
    text += noun;
    if (count != 1)
        text += 's';
    return text;
}

std::string approvalStep(int required, std::string_view word)
{
    std::string text;
    if (required == 0) {
        text = "Plan builds without approval at ";
    } else {
        text = "Plan needs ";
        text += counted(required, "approval");
        text += " at ";
    }
    text += word;
    text += " risk.";
    return text;
}

std::string mergeStep(bool automatic, int required)
{
    if (automatic)
        return "Auto-merges once proofs and CI pass.";
    if (required == 0)
        return "Merges without a human review.";
    return counted(required, "review") + " before someone merges.";
}

} // namespace

RiskLevel areaLevel(const RiskPolicy& policy, const std::vector<std::string>& mentionedAreas)
{
    RiskLevel highest = RiskLevel::low;
    for (const SensitiveArea& area : policy.sensitiveAreas)
        if (area.enabled && std::ranges::find(mentionedAreas, area.name) != mentionedAreas.end())
            highest = std::max(highest, area.level);
    return highest;
}

int approvals(const RiskPolicy& policy, RiskLevel level)
{
    return entry(policy.planApprovals, level, 1);
}

int reviews(const RiskPolicy& policy, RiskLevel level)
{
    return entry(policy.finalReviews, level, 1);
}

bool autoMerges(const RiskPolicy& policy, RiskLevel level)
{
    return entry(policy.autoMerge, level, false);
}

std::string_view levelWord(RiskLevel level)
{
    switch (level) {
    case RiskLevel::low:
        return "low";
    case RiskLevel::medium:
        return "medium";
    case RiskLevel::high:
        return "high";
    }
    return "low";
}

ColorPair areaColor(RiskLevel level)
{
    switch (level) {
    case RiskLevel::low:
        return Palette::merged;
    case RiskLevel::medium:
        return Palette::awaitingApproval;
    case RiskLevel::high:
        return Palette::cancelled;
    }
    return Palette::merged;
}

std::string checksCount(std::size_t count)
{
    return std::to_string(count) + " checks";
}

std::string sizeNote(const RiskPolicy& policy)
{
    std::string text = "Size is estimated once the plan lists files. Over ";
    text += std::to_string(policy.maxFiles);
    text += " files or ";
    text += std::to_string(policy.maxLines);
    text += " lines and Tarvo will offer to split it.";
    return text;
}

std::array<std::string, 4> nextSteps(const RiskPolicy& policy, RiskLevel level, std::string_view assignee)
{
    std::string plans(assignee);
    plans += " drafts a plan: steps, files and estimated size.";
    std::string builds(assignee);
    builds += " builds, opens a PR and attaches proof for each check.";
    return {std::move(plans), approvalStep(approvals(policy, level), levelWord(level)), std::move(builds),
            mergeStep(autoMerges(policy, level), reviews(policy, level))};
}

std::string firstNames(const std::vector<Agent>& people)
{
    std::string text;
    for (std::size_t i = 0; i < people.size(); ++i) {
        if (i > 0)
            text += ", ";
        text += people[i].name.substr(0, people[i].name.find(' '));
    }
    return text;
}

std::string sourceText(const IntakeSource& source)
{
    struct Named {
        std::string operator()(const IntakeSource::Slack& slack) const { return "Slack " + slack.channel; }
        std::string operator()(const IntakeSource::Linear&) const { return "Linear"; }
        std::string operator()(const IntakeSource::Jira&) const { return "Jira"; }
        std::string operator()(const IntakeSource::Api&) const { return "the API"; }
    };
    return std::visit(Named{}, source.kind);
}

std::string fromText(const IntakeRequest& request)
{
    return request.requester.firstName() + " · " + sourceText(request.source);
}

std::string plannerOption(std::string_view name, int load)
{
    std::string text(name);
    text += " · ";
    text += std::to_string(load);
    text += " in flight";
    return text;
}

std::string agentTitle(std::string_view kind)
{
    if (kind == "claude")
        return "Claude Code";
    if (kind == "codex")
        return "Codex";
    std::string title(kind);
    if (!title.empty() && title.front() >= 'a' && title.front() <= 'z')
        title.front() = char(title.front() - 'a' + 'A');
    return title;
}

ColorPair ticketColor(TicketLink::System system)
{
    return system == TicketLink::System::jira ? ColorPair::fromHex(0x0052CC, 0x4C9AFF) : ColorPair::fromHex(0x5E6AD2, 0x8B93E8);
}

} // namespace ReadingPanelRules
