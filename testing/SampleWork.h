#pragma once

// The sample organisation's work: goals with tasks in several states, and the statistics and day
// report a factory derives from its records of tasks. Pure functions of what they are given, so the
// figures always agree with the tasks the app is shown.

#include <TarvoKit/Wire/Enums.h>
#include <TarvoKit/Wire/Goals.h>
#include <TarvoKit/Wire/RiskPolicy.h>
#include <TarvoKit/Wire/Statistics.h>
#include <TarvoKit/Wire/Task.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::fake {

// The goal that tasks made in the app land in when they name no other: its tasks change the sample
// repository `kSampleRepo`.
inline constexpr std::string_view kSampleGoal = "goal-sample";
inline constexpr std::string_view kSampleRepo = "acme/sample";

std::vector<Wire::Goal> sampleGoals(const std::string& lead);

// The organisation's risk policy, which says what its task loop does: a task is built without a plan
// approval, comes to review needing no approval, and is merged when a person merges it, never by itself.
Wire::RiskPolicy samplePolicy();

// Tasks of the sample goals, owned by `owner`, in the states drafting, backlog, building, reviewing,
// merged and cancelled, dated around `now` (milliseconds since 1970).
std::vector<Wire::Task> sampleTasks(const std::string& owner, std::uint64_t now);

// When the task reached its state: the start of its open stage span, else its last update.
std::uint64_t enteredState(const Wire::Task& task);

// A permission prompt the factory put to people for a task's agent, and the answer it carried back.
struct RelayedPrompt {
    std::string task;
    std::string id;
    // When the factory relayed it, milliseconds since 1970.
    std::uint64_t at = 0;
    std::optional<Wire::PromptChoice> answer;
};

// The statistics of the `days` days up to `now`, of one goal when `goal` is given.
Wire::StatsSummary statisticsOf(const std::vector<Wire::Task>& tasks, const std::vector<Wire::Goal>& goals,
                                const std::vector<RelayedPrompt>& prompts, std::uint32_t days,
                                const std::optional<std::string>& goal, std::uint64_t now);

// `login`'s day from `since` to `until`: what they merged, and what waits for review, each item with
// its goal's name. `baseUrl` is where the items' links point.
Wire::DayReport dayReportOf(const std::vector<Wire::Task>& tasks, const std::vector<Wire::Goal>& goals,
                            const std::string& login, std::uint64_t since, std::uint64_t until,
                            const std::string& baseUrl);

}  // namespace tarvo::fake
