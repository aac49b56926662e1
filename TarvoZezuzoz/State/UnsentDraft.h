#pragma once

// The composer's drafts kept between launches, per factory, as the JSON form of `ComposeDraft`; and
// the goal the last task went to, per factory.

#include <TarvoZezuzoz/Models/Compose/ComposeDraft.h>
#include <TarvoZezuzoz/Models/Goal.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace UnsentDraft {

// None when nothing is stored, the stored value does not read, or it reads as an empty draft.
std::optional<ComposeDraft> load(std::string_view key, const DefaultsStore& defaults);
// An empty draft, or none, removes the entry.
void store(const std::optional<ComposeDraft>& draft, std::string_view key, DefaultsStore& defaults);

} // namespace UnsentDraft

namespace LastTaskGoal {

std::string key(std::string_view factoryKey);
// The stored goal's id, only while it is one of `goals` (see `storedGoalID`).
std::optional<std::string> load(std::string_view factoryKey, const DefaultsStore& defaults, const std::vector<Goal>& goals);
void store(std::string_view goal, std::string_view factoryKey, DefaultsStore& defaults);

} // namespace LastTaskGoal
