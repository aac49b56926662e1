// How a diff's changed files are grouped into the review screen's folder tree.

#include <TarvoZezuzoz/Models/Diff/DiffTree.h>

#include <QLocale>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<DiffFile> filesAt(const std::vector<std::string>& paths)
{
    std::vector<DiffFile> files;
    for (const std::string& path : paths)
        files.emplace_back(path, 1, 0);
    return files;
}

// The tree as indented lines: a folder as "name/ (id)", a file as its name, two spaces per level.
void outline(const std::vector<DiffTreeNode>& nodes, int depth, std::vector<std::string>& lines)
{
    for (const DiffTreeNode& node : nodes) {
        std::string line(std::size_t(depth) * 2, ' ');
        if (node.isFolder()) {
            line += node.name + "/ (" + node.id + ")";
            lines.push_back(line);
            outline(node.children, depth + 1, lines);
        } else {
            lines.push_back(line + node.name);
        }
    }
}

std::vector<std::string> outline(const std::vector<std::string>& paths)
{
    std::vector<std::string> lines;
    outline(DiffTreeNode::build(filesAt(paths)), 0, lines);
    return lines;
}

std::vector<std::string> orderOfFiles(const std::vector<DiffTreeNode>& nodes)
{
    std::vector<std::string> paths;
    for (const DiffFile& file : DiffTree::files(nodes))
        paths.push_back(file.path());
    return paths;
}

TEST(DiffTreeBuild, GroupsSortsAndMergesAsTheTreeShowsIt)
{
    struct Case {
        const char* what;
        std::vector<std::string> paths;
        std::vector<std::string> tree;
    };
    const std::vector<Case> cases{
        {"nothing changed", {}, {}},
        {"top-level files come after every top-level folder",
         {"README.md", "src/main.cpp"},
         {"src/ (src)", "  main.cpp", "README.md"}},
        {"folders before files on every level, chains merged at the top",
         {"src/b.txt", "README.md", "src/a/x.txt", "docs/guide/intro.md"},
         {"docs/guide/ (docs/guide)", "  intro.md", "src/ (src)", "  a/ (src/a)", "    x.txt", "  b.txt", "README.md"}},
        {"empty components add nothing; the file keeps its whole path",
         {"/a//b/c.txt"},
         {"a/b/ (a/b)", "  c.txt"}},
        {"a trailing slash is ignored for the name", {"notes/"}, {"notes"}},
        {"digits compare by value", {"file10.txt", "file2.txt", "file1.txt"}, {"file1.txt", "file2.txt", "file10.txt"}},
        {"folder names compare by value too",
         {"v10/a", "v9/a", "v100/a"},
         {"v9/ (v9)", "  a", "v10/ (v10)", "  a", "v100/ (v100)", "  a"}},
        {"case does not decide the order",
         {"b.txt", "A.txt", "a2.txt", "C.txt"},
         {"A.txt", "a2.txt", "b.txt", "C.txt"}},
        {"names differing only in case keep their input order",
         {"readme.md", "README.md", "Readme.md"},
         {"readme.md", "README.md", "Readme.md"}},
        {"folders differing only in case stay apart, in the order first met",
         {"Src/a.txt", "src/b.txt", "Src/c.txt"},
         {"Src/ (Src)", "  a.txt", "  c.txt", "src/ (src)", "  b.txt"}},
        {"names differing only in leading zeros keep their input order",
         {"step02.md", "step2.md", "step1.md"},
         {"step1.md", "step02.md", "step2.md"}},
        {"a folder with a file and one sub-folder is not merged",
         {"a/x.txt", "a/b/y.txt"},
         {"a/ (a)", "  b/ (a/b)", "    y.txt", "  x.txt"}},
        {"a folder with two sub-folders is not merged",
         {"a/b/x.txt", "a/c/y.txt"},
         {"a/ (a)", "  b/ (a/b)", "    x.txt", "  c/ (a/c)", "    y.txt"}},
        {"a deep chain becomes one row with the deepest id",
         {"one/two/three/four/five/six/leaf.txt"},
         {"one/two/three/four/five/six/ (one/two/three/four/five/six)", "  leaf.txt"}},
        {"chains merge below the top too",
         {"app/x.txt", "app/Sources/App/Views/Row.swift"},
         {"app/ (app)", "  Sources/App/Views/ (app/Sources/App/Views)", "    Row.swift", "  x.txt"}},
        {"a file and a folder of one name both show, the folder first",
         {"lib", "lib/core.c"},
         {"lib/ (lib)", "  core.c", "lib"}},
        {"a rename shows under the new path only",
         {"old/place.txt", "new/place.txt"},
         {"new/ (new)", "  place.txt", "old/ (old)", "  place.txt"}},
    };
    for (const Case& item : cases)
        EXPECT_EQ(outline(item.paths), item.tree) << item.what;
}

TEST(DiffTreeBuild, DigitsCompareByValueInEveryLocale)
{
    const QLocale before;
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German), QLocale(QLocale::English)}) {
        QLocale::setDefault(locale);
        EXPECT_EQ(outline({"file10.txt", "File2.txt", "file1.txt"}),
                  (std::vector<std::string>{"file1.txt", "File2.txt", "file10.txt"}))
            << locale.name().toStdString();
    }
    QLocale::setDefault(before);
}

TEST(DiffTreeBuild, FileNodesKeepTheirFileWithoutItsHunksAndPathAsId)
{
    std::vector<DiffFile> files;
    files.emplace_back("/a//b/c.txt", 3, 2, 4,
                       std::vector<DiffHunk>{DiffHunk(1, 1, "", std::nullopt, std::vector<std::string>{"+x"})}, true);
    const std::vector<DiffTreeNode> nodes = DiffTreeNode::build(files);
    ASSERT_EQ(nodes.size(), 1u);
    ASSERT_EQ(nodes[0].children.size(), 1u);
    const DiffTreeNode& leaf = nodes[0].children[0];
    EXPECT_EQ(leaf.id, "/a//b/c.txt");
    EXPECT_EQ(leaf.name, "c.txt");
    ASSERT_TRUE(leaf.file);
    EXPECT_EQ(leaf.file->added(), 3);
    EXPECT_EQ(leaf.file->removed(), 2);
    EXPECT_EQ(leaf.file->step, 4);
    EXPECT_TRUE(leaf.file->inProgress);
    EXPECT_TRUE(leaf.file->hunks().empty());
    EXPECT_TRUE(leaf.children.empty());
}

TEST(DiffTreeBuild, FilesComeOutInTheOrderTheTreeShows)
{
    const std::vector<DiffTreeNode> nodes =
        DiffTreeNode::build(filesAt({"src/b.txt", "README.md", "src/a/x.txt", "docs/guide/intro.md"}));
    EXPECT_EQ(orderOfFiles(nodes),
              (std::vector<std::string>{"docs/guide/intro.md", "src/a/x.txt", "src/b.txt", "README.md"}));
    EXPECT_EQ(nodes[1].files().size(), 2u);
    EXPECT_EQ(nodes[2].files().front().path(), "README.md");
}

TEST(DiffTreeBuild, SplittingAChainKeepsTheDeepestIdOnTheDeeperPart)
{
    const std::vector<DiffTreeNode> merged = DiffTreeNode::build(filesAt({"a/b/c/x.txt"}));
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_EQ(merged[0].id, "a/b/c");

    const std::vector<DiffTreeNode> split = DiffTreeNode::build(filesAt({"a/b/c/x.txt", "a/y.txt"}));
    ASSERT_EQ(split.size(), 1u);
    EXPECT_EQ(split[0].id, "a");
    ASSERT_FALSE(split[0].children.empty());
    EXPECT_EQ(split[0].children[0].id, "a/b/c");
    EXPECT_EQ(split[0].children[0].name, "b/c");
}

TEST(DiffTreeNodeEquality, ComparesIdsNamesChildrenAndFilePathsOnly)
{
    std::vector<DiffFile> small;
    small.emplace_back("src/a.txt", 1, 0);
    std::vector<DiffFile> bigger;
    bigger.emplace_back("src/a.txt", 90, 40, 2);
    EXPECT_EQ(DiffTreeNode::build(small), DiffTreeNode::build(bigger));
    EXPECT_NE(DiffTreeNode::build(small), DiffTreeNode::build(filesAt({"src/b.txt"})));
    EXPECT_NE(DiffTreeNode::build(filesAt({"lib"})), DiffTreeNode::build(filesAt({"lib/"})))
        << "a trailing slash keeps its own id";
}

TEST(DiffTreeBuild, ThirteenThousandFilesAllLandInTheTree)
{
    std::vector<std::string> paths;
    for (int module = 0; module < 130; ++module)
        for (int file = 0; file < 100; ++file)
            paths.push_back("packages/module" + std::to_string(module) + "/src/deep/file" + std::to_string(file)
                            + ".ts");
    const std::vector<DiffTreeNode> nodes = DiffTreeNode::build(filesAt(paths));
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].children.size(), 130u);
    EXPECT_EQ(nodes[0].children[1].name, "module1/src/deep");
    EXPECT_EQ(nodes[0].children[2].name, "module2/src/deep");
    EXPECT_EQ(DiffTree::files(nodes).size(), 13000u);
}

} // namespace
