#pragma once

// Web addresses built from data the factory or an agent supplies (repository and branch names,
// task ids): each piece becomes one percent-encoded path segment, so a "#", "?", "/" or "%" in it
// stays part of its name and never changes which page opens.

#include <QUrl>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TaskPageLinks {

// `base` (an http or https address) with each segment appended, percent-encoded on its own. None
// when the base is no web address or a segment is empty, "." or "..", which a browser would fold
// into its neighbours.
std::optional<QUrl> webAddress(const QUrl& base, const std::vector<std::string>& segments);
// The '/'-separated parts of a name ("owner/repo", "feature/login"), each one segment.
std::vector<std::string> parts(std::string_view name);
// "tarvofactory://task/<id>" with the id as one encoded segment.
std::string appLink(std::string_view taskID);

} // namespace TaskPageLinks
