#include <TarvoZezuzoz/Models/Diff/DiffTree.h>

#include <TarvoZezuzoz/Models/Diff/DiffNameOrder.h>

#include <QString>

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>
#include <utility>

namespace diffTreeBuild {

std::vector<std::string> components(std::string_view path)
{
    std::vector<std::string_view> parts;
    DiffTree::splitPath(path, parts);
    return {parts.begin(), parts.end()};
}

// Sub-folders keep the order they were first met in, so names that compare equal (differing only in
// case, or "2" against "02") come out the same way on every build.
struct Folder {
    std::vector<std::pair<std::string, std::unique_ptr<Folder>>> folders;
    std::map<std::string, std::size_t, std::less<>> index;
    std::vector<const DiffFile*> files;

    Folder& child(const std::string& name)
    {
        const auto [found, added] = index.try_emplace(name, folders.size());
        if (!added)
            return *folders[found->second].second;
        folders.emplace_back(name, std::make_unique<Folder>());
        return *folders.back().second;
    }
};

template <typename Item>
std::vector<const Item*> sortedByName(const std::vector<Item>& items, const DiffNameOrder& order,
                                      QString (*nameOf)(const Item&))
{
    std::vector<std::pair<QString, const Item*>> keyed;
    keyed.reserve(items.size());
    for (const Item& item : items)
        keyed.emplace_back(nameOf(item), &item);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [&](const auto& left, const auto& right) { return order.less(left.first, right.first); });
    std::vector<const Item*> sorted;
    sorted.reserve(keyed.size());
    for (const auto& entry : keyed)
        sorted.push_back(entry.second);
    return sorted;
}

using FolderEntry = std::pair<std::string, std::unique_ptr<Folder>>;

QString folderName(const FolderEntry& entry)
{
    return QString::fromStdString(entry.first);
}

QString fileName(const DiffFile* const& file)
{
    return QString::fromStdString(DiffTree::lastComponent(file->path()));
}

std::vector<DiffTreeNode> nodes(const Folder& folder, const std::string& prefix, const DiffNameOrder& order);

// A row needs the file's name, counts and marks, not its hunks: a large diff's hunks are the bulk
// of it, and they stay with the list the tree is built from.
DiffFile rowOf(const DiffFile& file)
{
    return DiffFile(file.path(), file.added(), file.removed(), file.step, {}, file.inProgress);
}

DiffTreeNode folderNode(const FolderEntry& entry, const std::string& prefix, const DiffNameOrder& order)
{
    std::string label = entry.first;
    std::string path = prefix + entry.first;
    const Folder* current = entry.second.get();
    while (current->files.empty() && current->folders.size() == 1) {
        const FolderEntry& only = current->folders.front();
        label += '/' + only.first;
        path += '/' + only.first;
        current = only.second.get();
    }
    std::vector<DiffTreeNode> children = nodes(*current, path + '/', order);
    return DiffTreeNode{std::move(path), std::move(label), std::nullopt, std::move(children)};
}

std::vector<DiffTreeNode> nodes(const Folder& folder, const std::string& prefix, const DiffNameOrder& order)
{
    std::vector<DiffTreeNode> result;
    result.reserve(folder.folders.size() + folder.files.size());
    for (const FolderEntry* entry : sortedByName(folder.folders, order, &folderName))
        result.push_back(folderNode(*entry, prefix, order));
    for (const DiffFile* const* file : sortedByName(folder.files, order, &fileName))
        result.push_back(DiffTreeNode{(*file)->path(), DiffTree::lastComponent((*file)->path()), rowOf(**file), {}});
    return result;
}

void appendFiles(const DiffTreeNode& node, std::vector<DiffFile>& into)
{
    if (node.file) {
        into.push_back(*node.file);
        return;
    }
    for (const DiffTreeNode& child : node.children)
        appendFiles(child, into);
}

} // namespace diffTreeBuild

std::vector<DiffTreeNode> DiffTreeNode::build(const std::vector<DiffFile>& files)
{
    diffTreeBuild::Folder root;
    for (const DiffFile& file : files) {
        const std::vector<std::string> parts = diffTreeBuild::components(file.path());
        diffTreeBuild::Folder* folder = &root;
        for (std::size_t at = 0; at + 1 < parts.size(); ++at)
            folder = &folder->child(parts[at]);
        folder->files.push_back(&file);
    }
    return diffTreeBuild::nodes(root, {}, DiffNameOrder());
}

std::vector<DiffFile> DiffTreeNode::files() const
{
    std::vector<DiffFile> result;
    diffTreeBuild::appendFiles(*this, result);
    return result;
}

bool operator==(const DiffTreeNode& left, const DiffTreeNode& right)
{
    if (left.id != right.id || left.name != right.name || left.file.has_value() != right.file.has_value())
        return false;
    if (left.file && left.file->path() != right.file->path())
        return false;
    return left.children == right.children;
}

namespace DiffTree {

std::vector<DiffFile> files(const std::vector<DiffTreeNode>& nodes)
{
    std::vector<DiffFile> result;
    for (const DiffTreeNode& node : nodes)
        diffTreeBuild::appendFiles(node, result);
    return result;
}

std::string lastComponent(const std::string& path)
{
    const std::vector<std::string> parts = diffTreeBuild::components(path);
    return parts.empty() ? path : parts.back();
}

void splitPath(std::string_view path, std::vector<std::string_view>& parts)
{
    parts.clear();
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start)
            parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
}

} // namespace DiffTree
