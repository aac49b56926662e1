#pragma once
// Reading a git remote address as a repository on GitHub.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tasks {

// (owner, name) when the trimmed text is a GitHub remote: an ssh, git, http, https or git+ssh URL, or the
// form [user@]host:owner/name; anything else gives nothing.
std::optional<std::pair<std::string, std::string>> parse_github(std::string_view url);

}  // namespace tasks
