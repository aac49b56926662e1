#pragma once

// What the decisions screen shows of a decision: its badge, the chosen option, who proposed or
// decided it and when, the doc it came from; and the people its person filter offers.

#include <TarvoKit/Client/FeedState.h>
#include <TarvoKit/Wire/Decisions.h>
#include <TarvoKit/Wire/Docs.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace DecisionRules {

enum class Tint { orange, green, red, grey };

// "open" for a proposed decision, otherwise the status as the factory names it.
std::string badgeText(const Wire::Decision& decision);
Tint badgeTint(const Wire::Decision& decision);
// "→ label" of the chosen option, once decided and when the choice names an option.
std::optional<std::string> chosen(const Wire::Decision& decision);
// "proposed by @ann (claude) 2 hours ago", "rejected by @bo yesterday", "superseded by @? ": each
// status says its own verb, and a time the factory did not send is left out.
std::string who(const Wire::Decision& decision, std::chrono::system_clock::time_point now);
// "· in <title>" of the doc the decision came from, when the doc is known.
std::optional<std::string> docPart(const Wire::Decision& decision, const std::vector<Wire::Doc>& docs);
// Everyone who proposed or decided any decision, once each, in plain string order.
std::vector<std::string> people(const std::vector<Wire::Decision>& decisions);
// "Open 3" for a filter with its count; "All" alone.
std::string filterText(FeedState::DecisionFilter filter, std::size_t count);
std::string emptyTitle(FeedState::DecisionFilter filter);

} // namespace DecisionRules
