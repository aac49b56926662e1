#pragma once

// What the composer's reading panel says about a brief under the risk policy in force: the level of
// the sensitive areas it mentions, the approvals and reviews that level asks for, and the texts of
// its cards. Policies that lack an entry for a level fall back to one approval, one review and no
// automatic merge.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/IntakeRequest.h>
#include <TarvoZezuzoz/Models/RiskModel.h>
#include <TarvoZezuzoz/Models/TicketLink.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ReadingPanelRules {

// The highest level among the policy's enabled areas whose name is, letter for letter, one the
// brief mentions; low when there are none. Mentioned areas the policy lacks or has turned off
// raise nothing.
RiskLevel areaLevel(const RiskPolicy& policy, const std::vector<std::string>& mentionedAreas);

int approvals(const RiskPolicy& policy, RiskLevel level);
int reviews(const RiskPolicy& policy, RiskLevel level);
bool autoMerges(const RiskPolicy& policy, RiskLevel level);

std::string_view levelWord(RiskLevel level);
// The one colour every area chip takes, by the level of all mentioned areas together.
ColorPair areaColor(RiskLevel level);

// "<n> checks", with no singular form.
std::string checksCount(std::size_t count);
std::string sizeNote(const RiskPolicy& policy);
// The four steps of "What happens next", for the brief's area level.
std::array<std::string, 4> nextSteps(const RiskPolicy& policy, RiskLevel level, std::string_view assignee);

// The first word of each person's name, in order, joined by ", "; a one-word name shows whole.
std::string firstNames(const std::vector<Agent>& people);
// Where an intake request came from: "Linear", "Jira", "the API" or "Slack " and the channel.
std::string sourceText(const IntakeSource& source);
// The requester's first name, " · " and the source.
std::string fromText(const IntakeRequest& request);
// "<name> · <load> in flight", one option of the demo's planner picker.
std::string plannerOption(std::string_view name, int load);

// The name of an agent kind as people read it: "Claude Code", "Codex", else the kind capitalised.
std::string agentTitle(std::string_view kind);
ColorPair ticketColor(TicketLink::System system);

} // namespace ReadingPanelRules
