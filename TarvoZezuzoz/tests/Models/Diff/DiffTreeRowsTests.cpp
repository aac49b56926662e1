// The changed-file tree's rows made as they are shown, held against the tree built whole and
// flattened: the same rows, in the same order, at the same depths, with every folder closed and
// opened again in turn.

#include <TarvoZezuzoz/Models/Diff/DiffTree.h>
#include <TarvoZezuzoz/Models/Diff/DiffTreeRows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

DiffFileList rowsFilesAt(const std::vector<std::string>& paths)
{
    std::vector<DiffFile> files;
    for (std::size_t at = 0; at < paths.size(); ++at)
        files.emplace_back(paths[at], std::int64_t(at), 0);
    return std::make_shared<const std::vector<DiffFile>>(std::move(files));
}

std::string rowsLine(int depth, bool folder, const std::string& name, const std::string& id)
{
    return std::string(std::size_t(depth) * 2, ' ') + name + (folder ? "/ (" : " (") + id + ")";
}

void rowsFlattened(const std::vector<DiffTreeNode>& nodes, int depth, const std::set<std::string>& closed,
                   std::vector<std::string>& lines)
{
    for (const DiffTreeNode& node : nodes) {
        lines.push_back(rowsLine(depth, node.isFolder(), node.name, node.id));
        if (node.isFolder() && !closed.contains(node.id))
            rowsFlattened(node.children, depth + 1, closed, lines);
    }
}

std::vector<std::string> rowsLines(const DiffTreeRows& tree, const std::vector<DiffTreeRows::Row>& rows)
{
    std::vector<std::string> lines;
    for (const DiffTreeRows::Row& row : rows)
        lines.push_back(rowsLine(row.depth, row.isFolder(), tree.name(row), tree.id(row)));
    return lines;
}

void rowsFolderIDs(const std::vector<DiffTreeNode>& nodes, std::vector<std::string>& ids)
{
    for (const DiffTreeNode& node : nodes) {
        if (!node.isFolder())
            continue;
        ids.push_back(node.id);
        rowsFolderIDs(node.children, ids);
    }
}

const DiffTreeNode* rowsFolderNode(const std::vector<DiffTreeNode>& nodes, const std::string& id)
{
    for (const DiffTreeNode& node : nodes) {
        if (!node.isFolder())
            continue;
        if (node.id == id)
            return &node;
        if (const DiffTreeNode* below = rowsFolderNode(node.children, id))
            return below;
    }
    return nullptr;
}

std::vector<std::string> rowsManyPaths()
{
    std::mt19937 random(58);
    std::vector<std::string> paths;
    for (int at = 0; at < 400; ++at)
        paths.push_back("pkg" + std::to_string(random() % 7) + "/Unit" + std::to_string(random() % 300) + ".cpp");
    return paths;
}

struct TreeRowsCase {
    const char* what;
    std::vector<std::string> paths;
};

const std::vector<TreeRowsCase> treeRowsCases{
    {"nothing changed", {}},
    {"folders before files, natural order", {"src/b.txt", "README.md", "src/a/x.txt", "docs/guide/intro.md"}},
    {"numbers by value, case ignored", {"file10.txt", "File2.txt", "file1.txt", "a/x", "A/y", "b/file02", "b/file2"}},
    {"chains merge and split", {"a/b/c/x.txt", "a/b/d/y.txt", "q/r/s/t.txt", "a/z.txt"}},
    {"a folder's files apart in the list", {"x/1.txt", "y/1.txt", "x/2.txt", "x/sub/3.txt", "y/0.txt"}},
    {"odd paths", {"a//b.txt", "/lead.txt", "trail/", "", "a/b.txt", "lib", "lib/", "//"}},
    {"the same path twice", {"a/x.txt", "a/y.txt", "a/x.txt"}},
    {"names beyond ASCII", {"ü/é.txt", "u/e.txt", "Ü/f.txt", "u/É.txt"}},
    {"hundreds in a few folders", rowsManyPaths()},
};

// Every folder is closed in turn, each staying closed, and then opened again in the order it was
// closed: the rows at every step are the whole tree's flattened with the same folders closed.
TEST(DiffTreeRows, GiveTheWholeTreesRowsAsFoldersCloseAndOpen)
{
    for (const TreeRowsCase& item : treeRowsCases) {
        const DiffFileList files = rowsFilesAt(item.paths);
        const std::vector<DiffTreeNode> whole = DiffTreeNode::build(*files);
        std::vector<std::string> folders;
        rowsFolderIDs(whole, folders);
        std::vector<std::set<std::string>> steps{{}};
        for (const std::string& id : folders) {
            steps.push_back(steps.back());
            steps.back().insert(id);
        }
        for (const std::string& id : folders) {
            steps.push_back(steps.back());
            steps.back().erase(id);
        }
        const DiffTreeRows tree(files);
        for (std::size_t step = 0; step < steps.size(); ++step) {
            std::vector<std::string> expected;
            rowsFlattened(whole, 0, steps[step], expected);
            EXPECT_EQ(rowsLines(tree, tree.rows(steps[step])), expected) << item.what << ", step " << step;
        }
    }
}

// What a folder row shows under it when it opens is what the rows from the top show below it once
// it is open, its sub-folders staying as they were.
TEST(DiffTreeRows, RowsUnderAFolderAreThoseShownBelowItOnceOpen)
{
    for (const TreeRowsCase& item : treeRowsCases) {
        const DiffTreeRows tree(rowsFilesAt(item.paths));
        for (const std::set<std::string>& closed : {std::set<std::string>{}, std::set<std::string>{"a", "pkg3", "x"}}) {
            const std::vector<DiffTreeRows::Row> shown = tree.rows(closed);
            for (std::size_t at = 0; at < shown.size(); ++at) {
                if (!shown[at].isFolder())
                    continue;
                std::set<std::string> opened = closed;
                opened.erase(tree.id(shown[at]));
                const std::vector<DiffTreeRows::Row> all = tree.rows(opened);
                ASSERT_EQ(all[at], shown[at]);
                std::size_t end = at + 1;
                while (end < all.size() && all[end].depth > all[at].depth)
                    ++end;
                const std::vector<DiffTreeRows::Row> below(all.begin() + std::ptrdiff_t(at + 1),
                                                           all.begin() + std::ptrdiff_t(end));
                EXPECT_EQ(tree.rowsUnder(shown[at], closed), below) << item.what << ", " << tree.id(shown[at]);
            }
        }
    }
}

// Asked first, before any row is drawn, a file's or folder's row is where the rows from the top put it.
TEST(DiffTreeRows, FindAFileOrFolderRowWhereTheRowsPutIt)
{
    for (const TreeRowsCase& item : treeRowsCases) {
        const DiffFileList files = rowsFilesAt(item.paths);
        std::vector<std::string> ids;
        rowsFolderIDs(DiffTreeNode::build(*files), ids);
        const DiffTreeRows tree(files);
        for (const std::string& path : item.paths) {
            const std::optional<DiffTreeRows::Row> found = DiffTreeRows(files).fileRow(path);
            ASSERT_TRUE(found) << item.what << ", " << path;
            const std::vector<DiffTreeRows::Row> all = tree.rows({});
            const auto first = std::ranges::find_if(
                all, [&](const DiffTreeRows::Row& row) { return !row.isFolder() && tree.id(row) == path; });
            ASSERT_NE(first, all.end());
            EXPECT_EQ(*found, *first) << item.what << ", " << path;
        }
        for (const std::string& id : ids) {
            const std::optional<DiffTreeRows::Row> found = tree.folderRow(id);
            ASSERT_TRUE(found) << item.what << ", " << id;
            const std::vector<DiffTreeRows::Row> all = tree.rows({});
            EXPECT_NE(std::ranges::find(all, *found), all.end()) << item.what << ", " << id;
            EXPECT_EQ(tree.id(*found), id);
        }
        EXPECT_FALSE(tree.fileRow("no/such/file.txt")) << item.what;
        EXPECT_FALSE(tree.folderRow("no/such")) << item.what;
    }
}

TEST(DiffTreeRows, TellWhetherAFileUnderAFolderPassesAtAnyDepth)
{
    const auto everyThird = [](const DiffFile& file) { return file.added() % 3 == 0; };
    for (const TreeRowsCase& item : treeRowsCases) {
        const DiffFileList files = rowsFilesAt(item.paths);
        const DiffTreeRows tree(files);
        const std::vector<DiffTreeNode> whole = DiffTreeNode::build(*files);
        for (const DiffTreeRows::Row& row : tree.rows({})) {
            if (!row.isFolder())
                continue;
            const DiffTreeNode* folder = rowsFolderNode(whole, tree.id(row));
            ASSERT_NE(folder, nullptr) << item.what << ", " << tree.id(row);
            EXPECT_EQ(tree.anyFileUnder(row, everyThird), std::ranges::any_of(folder->files(), everyThird))
                << item.what << ", " << tree.id(row);
        }
    }
}

TEST(DiffTreeRows, RowsNameFilesOfTheSharedListAndKeepItAlive)
{
    DiffFileList files = rowsFilesAt({"src/a.txt", "b.txt"});
    const std::weak_ptr<const std::vector<DiffFile>> watched = files;
    const DiffFile* first = &files->front();
    const DiffTreeRows tree(std::move(files));
    EXPECT_FALSE(watched.expired());
    const std::vector<DiffTreeRows::Row> rows = tree.rows({});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(tree.file(rows[1]), first) << "the row's file is the list's own, not a copy";
    EXPECT_EQ(tree.file(rows[0]), nullptr);
}

} // namespace
