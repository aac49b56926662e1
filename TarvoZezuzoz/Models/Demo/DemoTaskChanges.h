#pragma once

// What the factory would do to a task, played on the sample organisation in demo mode, and the
// steering facts every road reads. Pure functions of the task value.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace DemoTaskChanges {

// The index of the first plan step in progress; none when no step is.
std::optional<std::size_t> activeStep(const ZezuzozTask& task);
// When a steer request takes effect for the task in its current state, as a sentence.
std::string steerTiming(const ZezuzozTask& task);

// The task waits for a free slot: a draft goes to planning, and its status reads "Scheduled" while
// its start lies ahead of `now`.
void joinQueue(ZezuzozTask& task, std::chrono::system_clock::time_point now);
// The approved plan starts: building, the first step active, and a fresh draft pull request.
void startBuilding(ZezuzozTask& task, int prNumber);
// The number the next demo pull request takes: one above every existing one, 481 when none exists.
int nextPRNumber(const std::vector<ZezuzozTask>& tasks);

// An activity line written by `who` just now, inserted at the front (the newest first).
void record(ZezuzozTask& task, std::string who, std::string text);
// A line by a member, kept with their login so that "by others" can tell it from the person's own.
void record(ZezuzozTask& task, const Agent& member, std::string text);

// The automated review's last round passes now, with a line by the reviewer; false, changing
// nothing, without a review, without rounds, or when the last round passed already.
bool passAutoReview(ZezuzozTask& task);
// Every criterion proven, every check of the pull request passed, no failing checks.
void makeAllGreen(ZezuzozTask& task);
// A forecast for the demo: "overlap" shares the sample files with `other`, "conflict" conflicts on
// them since `other` merged, any other kind is clear. Checked against "main".
MergeForecast sampleForecast(std::string_view kind, const std::string& other, std::chrono::system_clock::time_point now);

} // namespace DemoTaskChanges
