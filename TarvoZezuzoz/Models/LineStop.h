#pragma once

// The words of stopped lines: the stop-the-line pill, the banner under the top bar, and lifting the
// holds (the confirmation's title, its button and its message), from the holds on the factory's
// repositories.

#include <TarvoKit/Wire/OrgRepos.h>

#include <optional>
#include <string>
#include <vector>

namespace LineStop {

// None without holds; "Line stopped · <repo>" for one, "Line stopped · <n> repos" for more.
std::optional<std::string> pillLabel(const std::vector<Wire::MergeHold>& holds);
// "Merges into <repo> are on hold" for exactly one hold, else "Merges into <n> repos are on hold".
std::string bannerTitle(const std::vector<Wire::MergeHold>& holds);
// "<reason> · <who>, just now" when `age` is "now", else "<reason> · <who>, <age> ago".
std::string detail(const Wire::MergeHold& hold, const std::string& age);

// "Restart the line?", or for exactly one repository "Lift the hold on <repo>?".
std::string liftTitle(const std::vector<std::string>& repos);
// "Lift hold" for fewer than two holds, else "Lift all <n> holds".
std::string liftButton(std::size_t count);
// Which merges go again, then who held them and why: on the same line for one hold, one line per
// hold for several.
std::string liftMessage(const std::vector<Wire::MergeHold>& holds);

} // namespace LineStop
