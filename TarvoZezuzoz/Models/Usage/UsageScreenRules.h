#pragma once

// The plan usage screen's rules: the forecast banner of demo mode, the agent time by goal, and how
// an account card colours and words its windows.

#include <TarvoZezuzoz/Models/UsageAccount.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace UsageScreenRules {

// used ÷ elapsed once time has passed, else used itself.
double burnRate(const UsageWindow& window);
// On course to run out before it resets.
bool runsOutEarly(const UsageWindow& window);

enum class Meter { cancelled, awaitingApproval, claude, accent };
Meter meter(const UsageWindow& window, UsageProduct product);
// The percentage takes the meter's colour from three quarters up.
bool strongPercent(const UsageWindow& window);

// "on mbp-14", "on 3 machines"; the tooltip is every name joined with ", ".
std::string machinesText(const std::vector<std::string>& machines);
std::string machinesTooltip(const std::vector<std::string>& machines);
// "Resets in 2h 7m (1:00 AM)".
std::string resetText(const UsageWindow& window);
// The pace marker's place, none when nothing is used.
std::optional<double> pace(const UsageWindow& window);
// The filled width of a meter `width` wide: a 7-point dot for any use, the whole track above 1.
double meterFill(double value, double width);
// A refreshed sample reading: "just now", every used window one point higher, at most full.
UsageAccount refreshed(UsageAccount account);

struct Banner {
    std::string strong;
    std::string rest;
    friend bool operator==(const Banner&, const Banner&) = default;
};
// The warning of the first account that runs out before it resets, none when none does.
std::optional<Banner> forecast(const std::vector<UsageAccount>& accounts);

struct GoalRow {
    std::string goal;
    double share = 0;
    std::string tasks;
    std::string amount;
    friend bool operator==(const GoalRow&, const GoalRow&) = default;
};
struct GoalTime {
    std::string goal;
    std::string name;
    double ms = 0;
    std::vector<std::string> taskIDs;
};
// The first six goals, each's share of all agent time and its amount ("0m", "7m", "2.5h").
std::vector<GoalRow> goalTimeRows(const std::vector<GoalTime>& goals);
std::string agentTime(double ms);
// The sample "Where it went this week".
const std::vector<GoalRow>& sampleGoalRows();
// The largest share, at least 0.01.
double goalScale(const std::vector<GoalRow>& rows);

} // namespace UsageScreenRules
