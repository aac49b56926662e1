#include <TarvoZezuzoz/Models/Diff/DiffTreeRows.h>

#include <TarvoZezuzoz/Models/Diff/DiffTree.h>

#include <QString>

#include <algorithm>
#include <map>
#include <string_view>
#include <utility>

// Named rather than anonymous: unity builds join this file with others that have helpers of these names.
namespace diffTreeRows {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace diffTreeRows

// The list's folders by path component before chains are merged; sub-folders keep the order they
// were first met in, as the tree's sort is stable. Names are views into the list's paths.
struct DiffTreeRows::Grouping {
    struct Group {
        std::vector<std::pair<std::string_view, std::size_t>> folders;
        std::map<std::string_view, std::size_t, std::less<>> index;
        std::vector<std::size_t> files;
    };

    std::vector<Group> groups{1};
    std::vector<std::size_t> groupOfFile;

    std::size_t child(std::size_t parent, std::string_view name)
    {
        const auto [found, added] = groups[parent].index.try_emplace(name, groups.size());
        if (!added)
            return found->second;
        groups[parent].folders.emplace_back(name, found->second);
        groups.emplace_back();
        return groups.size() - 1;
    }

    // Files of one folder come together in a diff, which lists them by path: a file in the folder of
    // the one before it finds its folder without walking the components again.
    explicit Grouping(const std::vector<DiffFile>& files)
    {
        groupOfFile.reserve(files.size());
        std::vector<std::string_view> parts;
        std::optional<std::string_view> lastFolderPath;
        std::size_t lastGroup = 0;
        for (std::size_t file = 0; file < files.size(); ++file) {
            const std::string_view path = files[file].path();
            DiffTree::splitPath(path, parts);
            const std::string_view folderPath =
                parts.size() < 2 ? std::string_view() : path.substr(0, std::size_t(parts.back().data() - path.data()));
            if (lastFolderPath != folderPath) {
                lastGroup = 0;
                for (std::size_t at = 0; at + 1 < parts.size(); ++at)
                    lastGroup = child(lastGroup, parts[at]);
                lastFolderPath = folderPath;
            }
            groups[lastGroup].files.push_back(file);
            groupOfFile.push_back(lastGroup);
        }
    }
};

DiffTreeRows::DiffTreeRows()
    : DiffTreeRows(std::make_shared<const std::vector<DiffFile>>())
{
}

DiffTreeRows::DiffTreeRows(DiffFileList files)
    : m_files(files ? std::move(files) : std::make_shared<const std::vector<DiffFile>>())
{
    const Grouping grouping(*m_files);
    std::vector<std::size_t> folderOfGroup(grouping.groups.size(), 0);
    m_folders.push_back(Folder{{}, {}, {}, grouping.groups.front().files, false, 0});
    addSubFolders(grouping, 0, 0, {}, folderOfGroup);
    m_folderOfFile.reserve(m_files->size());
    for (const std::size_t group : grouping.groupOfFile)
        m_folderOfFile.push_back(folderOfGroup[group]);
}

// A folder that holds nothing but one further folder is one row with it, named by the chain and
// identified by its deepest folder.
std::size_t DiffTreeRows::addFolder(const Grouping& grouping, std::string_view name, std::size_t group,
                                    std::size_t parent, const std::string& prefix,
                                    std::vector<std::size_t>& folderOfGroup)
{
    std::string label(name);
    std::string path = prefix + label;
    std::size_t deepest = group;
    while (grouping.groups[deepest].files.empty() && grouping.groups[deepest].folders.size() == 1) {
        const auto& [onlyName, only] = grouping.groups[deepest].folders.front();
        label += '/';
        label += onlyName;
        path += '/';
        path += onlyName;
        deepest = only;
    }
    const std::size_t folder = m_folders.size();
    m_folders.push_back(Folder{path, std::move(label), {}, grouping.groups[deepest].files, false, parent});
    addSubFolders(grouping, deepest, folder, path + '/', folderOfGroup);
    return folder;
}

void DiffTreeRows::addSubFolders(const Grouping& grouping, std::size_t group, std::size_t folder,
                                 const std::string& prefix, std::vector<std::size_t>& folderOfGroup)
{
    folderOfGroup[group] = folder;
    std::vector<std::pair<QString, std::size_t>> keyed;
    const auto& subGroups = grouping.groups[group].folders;
    keyed.reserve(subGroups.size());
    for (std::size_t at = 0; at < subGroups.size(); ++at)
        keyed.emplace_back(diffTreeRows::fromUtf8(subGroups[at].first), at);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [this](const auto& left, const auto& right) { return m_order.less(left.first, right.first); });
    for (const auto& [key, at] : keyed) {
        const std::size_t sub = addFolder(grouping, subGroups[at].first, subGroups[at].second, folder, prefix, folderOfGroup);
        m_folders[folder].folders.push_back(sub);
    }
}

const DiffTreeRows::Folder& DiffTreeRows::sortedFolder(std::size_t folder) const
{
    const Folder& shown = m_folders[folder];
    if (shown.sorted)
        return shown;
    std::vector<std::pair<QString, std::size_t>> keyed;
    keyed.reserve(shown.files.size());
    for (const std::size_t file : shown.files)
        keyed.emplace_back(QString::fromStdString(DiffTree::lastComponent((*m_files)[file].path())), file);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [this](const auto& left, const auto& right) { return m_order.less(left.first, right.first); });
    for (std::size_t at = 0; at < keyed.size(); ++at)
        shown.files[at] = keyed[at].second;
    shown.sorted = true;
    return shown;
}

std::vector<DiffTreeRows::Row> DiffTreeRows::rows(const std::set<std::string>& closed) const
{
    std::vector<Row> shown;
    shown.reserve(m_folders.size() + m_files->size());
    appendRows(0, 0, closed, shown);
    return shown;
}

std::vector<DiffTreeRows::Row> DiffTreeRows::rowsUnder(const Row& folder, const std::set<std::string>& closed) const
{
    std::vector<Row> shown;
    if (folder.isFolder())
        appendRows(folder.folder, folder.depth + 1, closed, shown);
    return shown;
}

void DiffTreeRows::appendRows(std::size_t folder, int depth, const std::set<std::string>& closed,
                              std::vector<Row>& into) const
{
    const Folder& shown = m_folders[folder];
    for (const std::size_t sub : shown.folders) {
        into.push_back(Row{sub, std::nullopt, depth});
        if (!closed.contains(m_folders[sub].id))
            appendRows(sub, depth + 1, closed, into);
    }
    for (std::size_t slot = 0; slot < shown.files.size(); ++slot)
        into.push_back(Row{folder, slot, depth});
}

const std::string& DiffTreeRows::id(const Row& row) const
{
    return row.isFolder() ? m_folders[row.folder].id : file(row)->path();
}

std::string DiffTreeRows::name(const Row& row) const
{
    return row.isFolder() ? m_folders[row.folder].name : DiffTree::lastComponent(file(row)->path());
}

const DiffFile* DiffTreeRows::file(const Row& row) const
{
    if (row.isFolder())
        return nullptr;
    return &(*m_files)[sortedFolder(row.folder).files[*row.slot]];
}

bool DiffTreeRows::anyFileUnder(const Row& folder, const std::function<bool(const DiffFile&)>& test) const
{
    if (!folder.isFolder())
        return false;
    const Folder& shown = m_folders[folder.folder];
    for (const std::size_t file : shown.files)
        if (test((*m_files)[file]))
            return true;
    return std::ranges::any_of(shown.folders, [&](std::size_t sub) {
        return anyFileUnder(Row{sub, std::nullopt, 0}, test);
    });
}

// The top level's folders and files are at depth 0; what a folder holds is one deeper than it.
int DiffTreeRows::depthOf(std::size_t folder) const
{
    int depth = 0;
    for (std::size_t at = folder; at != 0 && m_folders[at].parent != 0; at = m_folders[at].parent)
        ++depth;
    return depth;
}

std::optional<DiffTreeRows::Row> DiffTreeRows::fileRow(const std::string& path) const
{
    const auto found = std::ranges::find(*m_files, path, &DiffFile::path);
    if (found == m_files->end())
        return std::nullopt;
    const std::size_t index = std::size_t(found - m_files->begin());
    const std::size_t folder = m_folderOfFile[index];
    const std::vector<std::size_t>& files = sortedFolder(folder).files;
    const std::size_t slot = std::size_t(std::ranges::find(files, index) - files.begin());
    return Row{folder, slot, folder == 0 ? 0 : depthOf(folder) + 1};
}

std::optional<DiffTreeRows::Row> DiffTreeRows::folderRow(const std::string& id) const
{
    for (std::size_t folder = 1; folder < m_folders.size(); ++folder)
        if (m_folders[folder].id == id)
            return Row{folder, std::nullopt, depthOf(folder)};
    return std::nullopt;
}
