#pragma once

// What the composer's AI draft card says about the draft it follows: which view shows, the sentences
// with the agent's name, the transcript button, the goals a ready draft also fits, the key whose
// changes hand the draft to the composer, and the goal created from a suggestion to continue into.
// `draft` is null before the factory's first record of it.

#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/Planning.h>

#include <optional>
#include <string>
#include <vector>

namespace AIDraftProgress {

enum class View { working, needsGoal, ready, failed };

struct GoalChip {
    std::string id;
    std::string name;

    friend bool operator==(const GoalChip&, const GoalChip&) = default;
};

struct TranscriptButton {
    // "Hide" while the transcript is open, "Watch" while closed.
    std::string title;
    // "· 3 lines" while closed and there are lines.
    std::optional<std::string> count;
    std::string tooltip;

    friend bool operator==(const TranscriptButton&, const TranscriptButton&) = default;
};

// Only a draft choosing a goal or reading the code runs; an unknown state does not.
bool isRunning(const Wire::Draft& draft);
View view(const Wire::Draft* draft);
std::string agentName(const Wire::Draft* draft);

std::string workingHeadline(const Wire::Draft* draft);
// Shown under the headline while reading.
std::optional<std::string> reason(const Wire::Draft* draft);
std::string needsGoalText(const Wire::Draft& draft);
std::string readyText(const Wire::Draft& draft);
std::string failureText(const Wire::Draft& draft);

// The goals of `also` that the factory knows, in that order.
std::vector<GoalChip> alsoFits(const Wire::Draft& draft, const std::vector<Wire::Goal>& goals);
std::string chipTooltip(const std::string& goalName);

// None when the row is left out: no record yet, or a finished draft without lines.
std::optional<TranscriptButton> transcriptButton(const Wire::Draft* draft, bool open);

// The state's raw value, "|" and the goal; "|" before the first record.
std::string stateKey(const Wire::Draft* draft);

// The goal to continue a draft that waits for one into: the first factory goal named like the
// suggestion, letter case aside.
std::optional<std::string> suggestedGoalCreated(const Wire::Draft* draft, const std::vector<Wire::Goal>& goals);

} // namespace AIDraftProgress
