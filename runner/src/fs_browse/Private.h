#pragma once
// The places on this machine whose contents never leave it through the factory's file, folder, media and
// attachment requests: the runner's own settings and secrets, and the credential and key stores of the
// tools a developer signs in to. Every path those requests touch is judged here, as it really is on the
// disk, so a link to one of these places or a path that climbs into one is refused like the place itself.
#include "base/Errors.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace fs_browse {

namespace fs = std::filesystem;

// Every private place as it really is on the disk: the credential stores under `home` and the runner's
// settings file, secrets and prompt folders.
std::vector<fs::path> private_places(const fs::path& home);
// The same but the store of `agent`'s own sign-in, which an agent the runner starts needs to work.
std::vector<fs::path> private_places_but_sign_in(const fs::path& home, std::string_view agent);

// The private places that lie inside `folder` (as it really is on the disk), for listings that walk it.
std::vector<fs::path> private_places_in(const fs::path& folder, const fs::path& home);

// Whether the real path is, or lies inside, one of `places`; with `or_holds`, also whether it holds one.
bool is_private(const fs::path& real, const std::vector<fs::path>& places, bool or_holds = false);

// Refuses a path (as it really is on the disk) that is, or lies inside, a private place. With `or_holds`,
// a folder that holds one of them is refused as well. `shown` names the path in the refusal.
errors::Status not_private(const fs::path& real, const fs::path& home, std::string_view shown, bool or_holds = false);

}  // namespace fs_browse
