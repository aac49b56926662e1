#pragma once

// The rules of the composer's reading panel, which tells the person while they type how the factory
// reads the brief: the risk level of the sensitive areas it mentions under the policy in force, what
// that level asks for, the texts of its rows and steps, and the options of its pickers.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/IntakeRequest.h>
#include <TarvoZezuzoz/Models/RiskLevel.h>
#include <TarvoZezuzoz/Models/RiskModel.h>
#include <TarvoZezuzoz/Models/TaskCompanions.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ReadingPanel {

// One choice of a picker: what it reads and the draft value it stands for (none for the default).
struct PickerOption {
    std::string title;
    std::optional<std::string> value;

    friend bool operator==(const PickerOption&, const PickerOption&) = default;
};

// The highest level among the policy's enabled areas named exactly like a mentioned one; low when
// none is. A mentioned area the policy lacks or has switched off does not raise it.
RiskLevel areaLevel(const RiskPolicy& policy, const std::vector<std::string>& areas);
// One colour for every area chip, from the area level.
ColorPair areaColour(RiskLevel level);
std::string levelWord(RiskLevel level);

// What the policy asks at the level; a missing entry means 1 approval, 1 review and no auto-merge.
// Nothing merges by itself while the factory's own switch is off, whatever the level's entry says,
// so the promise is what the task's risk box and merge card will say.
int approvals(const RiskPolicy& policy, RiskLevel level);
int reviews(const RiskPolicy& policy, RiskLevel level);
bool autoMerges(const RiskPolicy& policy, RiskLevel level);

// "1 check", "3 checks".
std::string checkCount(std::size_t items);
inline constexpr const char* emptyChecklistHint =
    "Add a \u201C## Done when\u201D checklist. Each item becomes a check the builder must prove with a screenshot, "
    "video, terminal output or test results.";
inline constexpr const char* noAreasText = "No sensitive areas mentioned.";
std::string_view proofSymbol(DoneCriterion::ProofKind proof);
std::string sizeNote(const RiskPolicy& policy);

// The four numbered steps of "What happens next".
std::array<std::string, 4> steps(const std::string& assignee, const RiskPolicy& policy, RiskLevel level);

// The first names of the mentioned people, joined by ", ".
std::string notifiedNames(const std::vector<Agent>& mentions);
// The requester's first name and where the request came from.
std::string requestOrigin(const IntakeRequest& request);

// The goal's repositories when it has more than one: the first as the default, then the others.
std::vector<PickerOption> repoOptions(const std::vector<std::string>& repos);
// "Auto · " and the assignee, then each sample agent with its tasks in flight.
std::vector<PickerOption> plannerOptions(const std::string& assignee, const std::vector<std::pair<Agent, int>>& agentLoads);

} // namespace ReadingPanel
