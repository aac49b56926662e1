#pragma once

// How a person may steer a task an agent works on: whether it can be steered at all, whether a
// change to one of its mockups can be asked for, which plan step is in progress, and when a steer
// sent now takes effect. Every place that offers steering asks these, so one task state gives one
// answer everywhere. Pure functions of the task value.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <optional>
#include <string>

namespace Steering {

// An agent works on the task and it stands where a steer can still change its work.
bool isSteerable(const ZezuzozTask& task);
// An agent works on the task and its plan is still being made or waits for approval.
bool canRequestMockupChange(const ZezuzozTask& task);
// The index of the first plan step in progress; none when no step is.
std::optional<std::size_t> activeStep(const ZezuzozTask& task);
// When a steer sent now takes effect, as a sentence.
std::string steerTiming(const ZezuzozTask& task);

} // namespace Steering
