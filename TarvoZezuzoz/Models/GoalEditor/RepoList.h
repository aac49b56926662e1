#pragma once

// The rows of a list of the organisation's repositories with a search: the pinned ones first, then
// the others that match, under owner headings when they have several owners, then a line saying
// that nothing matched.

#include <TarvoKit/Wire/Members.h>
#include <TarvoKit/Wire/OrgRepos.h>

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace RepoList {

// The kinds of entry: an owner's heading, a repository, or the query that matched nothing.
struct OwnerEntry {
    std::string owner;
    friend bool operator==(const OwnerEntry&, const OwnerEntry&) = default;
};
struct RepoEntry {
    Wire::OrgRepo repo;
    friend bool operator==(const RepoEntry& one, const RepoEntry& other) { return one.repo.name == other.repo.name; }
};
struct NoMatchesEntry {
    std::string query;
    friend bool operator==(const NoMatchesEntry&, const NoMatchesEntry&) = default;
};
using Entry = std::variant<OwnerEntry, RepoEntry, NoMatchesEntry>;

std::vector<Entry> entries(const std::vector<Wire::OrgRepo>& repos, const std::string& query,
                           const std::function<bool(const Wire::OrgRepo&)>& pinned);
// "Search 1 repository", "Search 12 repositories".
std::string searchPlaceholder(std::size_t count);
// The list's height: 44 per repository and 26 per other row, within 26 to 290.
int listHeight(const std::vector<Entry>& rows);
// The repository's owner as a person to draw: the name's part before its first "/" (the whole
// name without one) as the login, with the owner's picture when the factory knows it.
Wire::Member owner(const Wire::OrgRepo& repo);

} // namespace RepoList
