#pragma once

// What the sidebar says while GitHub reports trouble: one line of detail, the page a click opens
// and the row's help text.
//
// The incident address comes from the factory, so it is opened only when it is an https address on
// GitHub's status host; anything else (another scheme, another host, a login in the address, a
// port of its own) opens the public status page instead.

#include <TarvoKit/Wire/Machines.h>

#include <string>
#include <string_view>

namespace GitHubStatusNotice {

inline constexpr std::string_view statusPage = "https://www.githubstatus.com/";
inline constexpr std::string_view statusHost = "www.githubstatus.com";

// The first incident's name; else the affected components joined with ", "; else the description.
std::string detail(const Wire::GitHubStatus& status);
// The first incident's address when it is a safe one (see above); else the public status page.
std::string link(const Wire::GitHubStatus& status);
// Whether an address from the factory may be opened: https, on the status host, nothing more.
bool isStatusAddress(std::string_view address);
// "<description> — open www.githubstatus.com".
std::string helpText(const Wire::GitHubStatus& status);

} // namespace GitHubStatusNotice
