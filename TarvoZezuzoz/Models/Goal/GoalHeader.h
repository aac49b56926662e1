#pragma once

// What a goal page's header says about the goal: the due text, the team, who leads it, and who and
// how many agents work on it. The header shows these texts as they are.

#include <TarvoZezuzoz/Models/Goal.h>
#include <TarvoZezuzoz/Models/Goal/GoalTally.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace GoalHeader {

// With a live organisation day 11 of the timeline is today, so a due day up to 10 has passed.
inline constexpr int lastOverdueDay = 10;

struct DueText {
    std::string text;
    bool overdue = false;

    friend bool operator==(const DueText&, const DueText&) = default;
};

bool isOverdue(const Goal& goal);
// "Due " and the due day's label, with " · overdue" once it has passed; none without a due day.
std::optional<DueText> dueText(const Goal& goal, const std::optional<std::string>& dueLabel);
// "@" and the goal's team; none without a team.
std::optional<std::string> teamText(const Goal& goal);
// "You" when the lead is the person signed in (by login), else the lead's first name; none when the
// lead has no name, which leaves the whole lead group out.
std::optional<std::string> leadText(const Agent& lead, const Agent& me);
// The people, in their order, who own at least one of the tallied tasks; a task's owner is matched
// by login.
std::vector<Agent> contributors(const std::vector<Agent>& people, const GoalTally& tally);
// The facepile's help text; the words stay the same for any number.
std::string contributorsHelp(std::size_t people, std::size_t agents);

} // namespace GoalHeader
