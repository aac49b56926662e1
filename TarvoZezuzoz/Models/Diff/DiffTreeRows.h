#pragma once

// The changed-file tree's rows over a shared file list, put in order only as far as they are shown.
// Folders are grouped, merged into chains and ordered when the list is set; the files of a folder are
// put in order when one of them is first asked for. A diff of many thousand files so shows its first
// screen without sorting the names of files nobody has scrolled to, and no file is copied: rows name
// files of the list, which they keep alive. Row for row, the rows are those of `DiffTreeNode::build`
// flattened with the same folders closed.

#include <TarvoZezuzoz/Models/Diff/DiffNameOrder.h>

#include <TarvoKit/Client/DiffFile.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class DiffTreeRows {
public:
    struct Row {
        // The folder of a folder row, or the folder holding a file row.
        std::size_t folder = 0;
        // A file row's place among its folder's files in the tree's order; none on a folder row.
        std::optional<std::size_t> slot;
        int depth = 0;

        bool isFolder() const { return !slot; }
        friend bool operator==(const Row&, const Row&) = default;
    };

    DiffTreeRows();
    explicit DiffTreeRows(DiffFileList files);

    const DiffFileList& files() const { return m_files; }

    // The rows shown from the top while the folders with these ids are closed.
    std::vector<Row> rows(const std::set<std::string>& closed) const;
    // The rows a folder row shows under it when it opens, one level deeper.
    std::vector<Row> rowsUnder(const Row& folder, const std::set<std::string>& closed) const;

    // A folder's id, or a file's path.
    const std::string& id(const Row& row) const;
    // A folder's own component or merged chain, or a file's last path component.
    std::string name(const Row& row) const;
    // The file of a file row; none on a folder row.
    const DiffFile* file(const Row& row) const;
    // Whether a file under the folder row, at any depth, passes the test.
    bool anyFileUnder(const Row& folder, const std::function<bool(const DiffFile&)>& test) const;

    // The row of the first file with this path, as it would be shown; none for a path the list lacks.
    std::optional<Row> fileRow(const std::string& path) const;
    // A folder row by id; none when no folder has it.
    std::optional<Row> folderRow(const std::string& id) const;

private:
    struct Folder {
        std::string id;
        std::string name;
        // Sub-folders in the tree's order.
        std::vector<std::size_t> folders;
        // Indexes into the list: in the list's order until `sorted`, then in the tree's. Put in order
        // by the first reader that needs it; rows are read on the thread that owns them.
        mutable std::vector<std::size_t> files;
        mutable bool sorted = false;
        std::size_t parent = 0;
    };
    struct Grouping;

    std::size_t addFolder(const Grouping& grouping, std::string_view name, std::size_t group, std::size_t parent,
                          const std::string& prefix, std::vector<std::size_t>& folderOfGroup);
    void addSubFolders(const Grouping& grouping, std::size_t group, std::size_t folder, const std::string& prefix,
                       std::vector<std::size_t>& folderOfGroup);
    void appendRows(std::size_t folder, int depth, const std::set<std::string>& closed, std::vector<Row>& into) const;
    const Folder& sortedFolder(std::size_t folder) const;
    int depthOf(std::size_t folder) const;

    DiffFileList m_files;
    // The first is the top level, which has no row of its own.
    std::vector<Folder> m_folders;
    std::vector<std::size_t> m_folderOfFile;
    DiffNameOrder m_order;
};
