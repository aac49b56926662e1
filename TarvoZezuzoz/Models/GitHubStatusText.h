#pragma once

// What the app says about a GitHub problem the factory reports, and where it sends a person to read
// more. The incident's address comes from outside, so only GitHub's own status pages are opened.

#include <TarvoKit/Wire/Machines.h>

#include <QUrl>

#include <string>

namespace GitHubStatusText {

inline constexpr const char* publicStatusPage = "https://www.githubstatus.com/";

// The first incident's name; else the affected components joined with ", "; else the description.
std::string detail(const Wire::GitHubStatus& status);
// The first incident's page when its address is https on the GitHub status host; otherwise the
// public status page. Any other scheme, host, user info or port than https's own falls back too.
QUrl link(const Wire::GitHubStatus& status);
// Whether an address is one of GitHub's status pages, safe to hand to the browser.
bool isStatusPage(const QUrl& url);

} // namespace GitHubStatusText
