#include <TarvoZezuzoz/Models/GoalEditor/RepoList.h>

#include <QString>

#include <algorithm>

namespace RepoList {
namespace {

std::string ownerOf(const std::string& name)
{
    return name.substr(0, name.find('/'));
}

std::string lowered(const std::string& text)
{
    return QString::fromStdString(text).toLower().toStdString();
}

bool matches(const Wire::OrgRepo& repo, const QString& query)
{
    if (query.isEmpty())
        return true;
    return QString::fromStdString(repo.name).contains(query, Qt::CaseInsensitive)
           || (repo.description && QString::fromStdString(*repo.description).contains(query, Qt::CaseInsensitive));
}

} // namespace

std::vector<Entry> entries(const std::vector<Wire::OrgRepo>& repos, const std::string& query,
                           const std::function<bool(const Wire::OrgRepo&)>& pinned)
{
    std::vector<Entry> rows;
    for (const Wire::OrgRepo& repo : repos)
        if (pinned(repo))
            rows.emplace_back(RepoEntry{repo});
    const QString trimmed = QString::fromStdString(query).trimmed();
    std::vector<const Wire::OrgRepo*> found;
    for (const Wire::OrgRepo& repo : repos)
        if (!pinned(repo) && matches(repo, trimmed))
            found.push_back(&repo);
    std::vector<std::string> owners;
    for (const Wire::OrgRepo* repo : found)
        if (std::ranges::find(owners, lowered(ownerOf(repo->name))) == owners.end())
            owners.push_back(lowered(ownerOf(repo->name)));
    if (owners.size() <= 1) {
        for (const Wire::OrgRepo* repo : found)
            rows.emplace_back(RepoEntry{*repo});
    } else {
        for (const std::string& owner : owners) {
            bool headed = false;
            for (const Wire::OrgRepo* repo : found) {
                if (lowered(ownerOf(repo->name)) != owner)
                    continue;
                if (!headed)
                    rows.emplace_back(OwnerEntry{ownerOf(repo->name)});
                headed = true;
                rows.emplace_back(RepoEntry{*repo});
            }
        }
    }
    if (found.empty() && !trimmed.isEmpty())
        rows.emplace_back(NoMatchesEntry{trimmed.toStdString()});
    return rows;
}

std::string searchPlaceholder(std::size_t count)
{
    return count == 1 ? std::string("Search 1 repository") : "Search " + std::to_string(count) + " repositories";
}

int listHeight(const std::vector<Entry>& rows)
{
    int height = 0;
    for (const Entry& row : rows)
        height += std::holds_alternative<RepoEntry>(row) ? 44 : 26;
    return std::clamp(height, 26, 290);
}

Wire::Member owner(const Wire::OrgRepo& repo)
{
    Wire::Member person;
    person.login = ownerOf(repo.name);
    person.avatarUrl = repo.ownerAvatarUrl;
    return person;
}

} // namespace RepoList
