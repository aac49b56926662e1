#pragma once

// The unsent reviews kept between launches, per factory: one entry holding, by task id, each
// draft's comments (with their ids) and summary as JSON. A draft that empties leaves the entry.

#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/State/ReviewDraft.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ReviewDraftStore {

struct Stored {
    std::vector<DraftNote> notes;
    std::string summary;

    friend bool operator==(const Stored&, const Stored&) = default;
};

std::string key(std::string_view factoryKey);
// None when nothing is stored for the task or the stored value does not read; comments that do
// not read are left out, the others kept.
std::optional<Stored> load(std::string_view factoryKey, const std::string& taskID, const DefaultsStore& defaults);
// An empty draft removes the task's entry, and the factory's once no task is left in it.
void store(std::string_view factoryKey, const std::string& taskID, const Stored& draft, DefaultsStore& defaults);

} // namespace ReviewDraftStore
