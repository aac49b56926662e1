#pragma once

// The changed files of a diff grouped into the folder tree the review screen shows beside the hunks:
// folders before files on every level, names in the file browser's natural order, and chains of
// folders that hold nothing but one further folder merged into a single row.

#include <TarvoKit/Client/DiffFile.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DiffTreeNode {
    // A file's path exactly as the diff gives it, or a folder's components from the top joined by "/".
    // A merged chain carries the id of its deepest folder, so its open or closed state survives the
    // chain being split by a later file list.
    std::string id;
    // The row's text: the file's last path component, a folder's own component or a merged chain.
    std::string name;
    // Present on file nodes only: the file's path, counts, step and editing mark, without its hunks.
    std::optional<DiffFile> file;
    // A folder's sub-folders followed by its files, in display order; empty for a file.
    std::vector<DiffTreeNode> children;

    bool isFolder() const { return !file.has_value(); }

    // The top-level nodes for a diff's files.
    static std::vector<DiffTreeNode> build(const std::vector<DiffFile>& files);
    // The node's files in the order the tree shows them, without their hunks.
    std::vector<DiffFile> files() const;

    // The files' other fields are left out on purpose: a count or hunk changing is not a new tree.
    friend bool operator==(const DiffTreeNode& left, const DiffTreeNode& right);
};

namespace DiffTree {

// Every file under the top-level nodes, in the order the tree shows them, without their hunks.
std::vector<DiffFile> files(const std::vector<DiffTreeNode>& nodes);
// The last non-empty component of a path; a path with none is its own name.
std::string lastComponent(const std::string& path);
// The non-empty pieces of a path between slashes, as views into it, in `parts`.
void splitPath(std::string_view path, std::vector<std::string_view>& parts);

} // namespace DiffTree
