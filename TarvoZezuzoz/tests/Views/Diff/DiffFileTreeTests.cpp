// The changed-file tree drawn offscreen: what a click or a key reports, folding, the marks on rows,
// the step tag's words, and pictures of a realistic change.

#include <TarvoZezuzoz/Models/Diff/DiffTree.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Views/Diff/DiffFileTree.h>
#include <TarvoZezuzoz/Views/Diff/DiffFileTreeDelegate.h>
#include <TarvoZezuzoz/Views/Diff/DiffFileTreeModel.h>
#include <TarvoZezuzoz/Views/Diff/StepTag.h>
#include <TarvoZezuzoz/tests/Live/EventLoopWait.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

ZezuzozTask treeTaskWithPlan(std::vector<std::string> steps)
{
    ZezuzozTask task;
    task.id = "task-7";
    for (std::string& text : steps)
        task.plan.push_back(PlanStep{std::move(text), {}, {}, {}});
    return task;
}

std::vector<DiffFile> treeSampleFiles()
{
    std::vector<DiffFile> files;
    files.emplace_back("src/b.txt", 4, 1, 1);
    files.emplace_back("README.md", 0, 0);
    files.emplace_back("src/a/x.txt", 12, 3, 2);
    files.emplace_back("docs/guide/intro.md", 30, 0, 3);
    return files;
}

class TreeUnderTest {
public:
    explicit TreeUnderTest(const std::vector<DiffFile>& files)
    {
        tree.resize(320, 400);
        tree.setTask(treeTaskWithPlan({"Split the parser", "Add the cache", "Write the guide"}));
        tree.setFiles(std::make_shared<const std::vector<DiffFile>>(files));
        QObject::connect(&tree, &DiffFileTree::fileClicked, &tree,
                         [this](const DiffFile& file) { reported.push_back(file.path()); });
        tree.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&tree));
    }

    DiffFileTreeModel& model() { return tree.treeModel(); }

    QStringList names()
    {
        QStringList shown;
        for (int row = 0; row < model().rowCount(); ++row)
            shown.append(model().index(row).data().toString());
        return shown;
    }

    void click(const std::string& id, bool folder)
    {
        const QModelIndex index = model().indexOf(id, folder);
        ASSERT_TRUE(index.isValid()) << id;
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(index).center());
    }

    DiffFileTree tree;
    std::vector<std::string> reported;
};

TEST(DiffFileTreeClicks, AFileRowReportsItsOwnFileAndAFolderRowReportsNothing)
{
    struct Case {
        std::string id;
        bool folder;
        std::vector<std::string> reported;
    };
    const std::vector<Case> cases{{"README.md", false, {"README.md"}},
                                  {"src/a/x.txt", false, {"src/a/x.txt"}},
                                  {"docs/guide/intro.md", false, {"docs/guide/intro.md"}},
                                  {"src", true, {}}};
    for (const Case& item : cases) {
        TreeUnderTest tree(treeSampleFiles());
        tree.click(item.id, item.folder);
        EXPECT_EQ(tree.reported, item.reported) << item.id;
    }
}

TEST(DiffFileTreeClicks, AClickLeavesTheHighlightToTheScreen)
{
    TreeUnderTest tree(treeSampleFiles());
    tree.click("src/b.txt", false);
    EXPECT_FALSE(tree.model().indexOf("src/b.txt", false).data(DiffFileTreeModel::SelectedRole).toBool());
    tree.tree.setSelected("src/b.txt");
    EXPECT_TRUE(tree.model().indexOf("src/b.txt", false).data(DiffFileTreeModel::SelectedRole).toBool());
    EXPECT_FALSE(tree.model().indexOf("README.md", false).data(DiffFileTreeModel::SelectedRole).toBool());
}

TEST(DiffFileTreeClicks, AFileSelectedFarDownIsScrolledIntoView)
{
    std::vector<DiffFile> many;
    for (int at = 1; at <= 80; ++at)
        many.emplace_back("src/file" + std::to_string(at) + ".txt", at, 0);
    TreeUnderTest tree(many);
    const QModelIndex last = tree.model().indexOf("src/file80.txt", false);
    ASSERT_FALSE(tree.tree.viewport()->rect().contains(tree.tree.visualRect(last)));
    tree.tree.setSelected("src/file80.txt");
    EXPECT_TRUE(tree.tree.viewport()->rect().contains(tree.tree.visualRect(last)));
}

TEST(DiffFileTreeFolding, AClickClosesAndOpensAFolderAndTheStateOutlivesANewFileList)
{
    TreeUnderTest tree(treeSampleFiles());
    const QStringList all{"docs/guide", "intro.md", "src", "a", "x.txt", "b.txt", "README.md"};
    EXPECT_EQ(tree.names(), all);

    tree.click("src", true);
    EXPECT_FALSE(tree.tree.isOpen("src"));
    EXPECT_EQ(tree.names(), (QStringList{"docs/guide", "intro.md", "src", "README.md"}));

    std::vector<DiffFile> more = treeSampleFiles();
    more.emplace_back("src/c.txt", 1, 1);
    tree.tree.setFiles(std::make_shared<const std::vector<DiffFile>>(more));
    EXPECT_EQ(tree.names(), (QStringList{"docs/guide", "intro.md", "src", "README.md"}));

    tree.click("src", true);
    EXPECT_TRUE(tree.tree.isOpen("src"));
    EXPECT_EQ(tree.names(),
              (QStringList{"docs/guide", "intro.md", "src", "a", "x.txt", "b.txt", "c.txt", "README.md"}));
}

TEST(DiffFileTreeFolding, TheChevronTurnsDownWhenOpenAndBackWhenClosed)
{
    TreeUnderTest tree(treeSampleFiles());
    const auto turn = [&] {
        return tree.model().indexOf("src", true).data(DiffFileTreeModel::ChevronTurnRole).toDouble();
    };
    EXPECT_EQ(turn(), 90);
    tree.click("src", true);
    EXPECT_GT(turn(), 0) << "the turn is drawn over the fold, not at once";
    EXPECT_TRUE(waitUntil([&] { return turn() == 0; })) << turn();
    tree.click("src", true);
    EXPECT_LT(turn(), 90);
    EXPECT_TRUE(waitUntil([&] { return turn() == 90; })) << turn();
}

TEST(DiffFileTreeFolding, AClosedFolderShowsTheDotOfAPendingFileAnywhereBelowIt)
{
    TreeUnderTest tree(treeSampleFiles());
    tree.tree.setPending({"src/a/x.txt"});
    const auto folderDot = [&] {
        return tree.model().indexOf("src", true).data(DiffFileTreeModel::PendingRole).toBool();
    };
    EXPECT_FALSE(folderDot()) << "open folders leave the dot to their file rows";
    EXPECT_TRUE(tree.model().indexOf("src/a/x.txt", false).data(DiffFileTreeModel::PendingRole).toBool());
    tree.click("src", true);
    EXPECT_TRUE(folderDot());
    EXPECT_FALSE(tree.model().indexOf("docs/guide", true).data(DiffFileTreeModel::PendingRole).toBool());
}

TEST(DiffFileTreeKeys, ArrowsMoveReturnReportsAndLeftRightFold)
{
    TreeUnderTest tree(treeSampleFiles());
    tree.tree.setFocus();
    tree.tree.setCurrentIndex(tree.model().index(0));
    QTest::keyClick(&tree.tree, Qt::Key_Down);
    QTest::keyClick(&tree.tree, Qt::Key_Return);
    EXPECT_EQ(tree.reported, (std::vector<std::string>{"docs/guide/intro.md"}));

    QTest::keyClick(&tree.tree, Qt::Key_Left);
    EXPECT_EQ(tree.tree.currentIndex().data().toString(), "docs/guide") << "Left on a file steps up to its folder";
    QTest::keyClick(&tree.tree, Qt::Key_Left);
    EXPECT_FALSE(tree.tree.isOpen("docs/guide"));
    QTest::keyClick(&tree.tree, Qt::Key_Right);
    EXPECT_TRUE(tree.tree.isOpen("docs/guide"));
    QTest::keyClick(&tree.tree, Qt::Key_Space);
    EXPECT_FALSE(tree.tree.isOpen("docs/guide"));
    EXPECT_EQ(tree.reported.size(), 1u) << "folders report no file";
}

TEST(DiffFileTreeRows, FileRowsCarryTheirMarksAndFolderRowsNone)
{
    TreeUnderTest tree(treeSampleFiles());
    tree.tree.setThreaded({"README.md"});
    const QModelIndex readme = tree.model().indexOf("README.md", false);
    EXPECT_TRUE(readme.data(DiffFileTreeModel::ThreadedRole).toBool());
    EXPECT_EQ(readme.data(DiffFileTreeModel::AddedRole).toLongLong(), 0);
    EXPECT_EQ(readme.data(DiffFileTreeModel::RemovedRole).toLongLong(), 0);
    EXPECT_FALSE(readme.data(DiffFileTreeModel::StepLabelRole).isValid());
    const QModelIndex guide = tree.model().indexOf("docs/guide/intro.md", false);
    EXPECT_EQ(guide.data(DiffFileTreeModel::StepLabelRole).toString(), "S3");
    EXPECT_EQ(guide.data(DiffFileTreeModel::StepHelpRole).toString(), "Step 3: Write the guide");
    const QModelIndex folder = tree.model().indexOf("src", true);
    for (const int role : {int(DiffFileTreeModel::ThreadedRole), int(DiffFileTreeModel::StepLabelRole),
                           int(DiffFileTreeModel::AddedRole), int(DiffFileTreeModel::SelectedRole)})
        EXPECT_FALSE(folder.data(role).isValid()) << role;
    EXPECT_EQ(folder.data(Qt::ToolTipRole).toString(), "src");
}

TEST(DiffFileTreeRows, HoverHelpNamesThePartUnderThePointer)
{
    TreeUnderTest tree(treeSampleFiles());
    tree.tree.setPending({"README.md"});
    const QModelIndex readme = tree.model().indexOf("README.md", false);
    const QRect row = tree.tree.visualRect(readme);
    EXPECT_EQ(DiffFileTreeDelegate::helpAt(readme, row, QPointF(row.left() + 40, row.center().y())), "README.md");
    bool foundDot = false;
    for (int x = row.left(); x < row.right(); ++x)
        foundDot = foundDot
            || DiffFileTreeDelegate::helpAt(readme, row, QPointF(x, row.center().y())) == "Comments waiting to be sent";
    EXPECT_TRUE(foundDot);
}

// The whole tree built and flattened with the model's closed folders, as "depth name (id)" lines.
void treeModelFlattened(const std::vector<DiffTreeNode>& nodes, int depth, const DiffFileTreeModel& model,
                        QStringList& lines)
{
    for (const DiffTreeNode& node : nodes) {
        lines.append(QStringLiteral("%1 %2 (%3)").arg(depth).arg(QString::fromStdString(node.name), QString::fromStdString(node.id)));
        if (node.isFolder() && model.isOpen(node.id))
            treeModelFlattened(node.children, depth + 1, model, lines);
    }
}

QStringList treeModelLines(const DiffFileTreeModel& model)
{
    QStringList lines;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row);
        lines.append(QStringLiteral("%1 %2 (%3)")
                         .arg(index.data(DiffFileTreeModel::DepthRole).toInt())
                         .arg(index.data().toString(), index.data(Qt::ToolTipRole).toString()));
    }
    return lines;
}

std::vector<DiffFile> treeModelFiles(int modules, int perModule)
{
    std::vector<DiffFile> files;
    for (int module = 0; module < modules; ++module)
        for (int unit = perModule; unit > 0; --unit)
            files.emplace_back("src/module" + std::to_string(module) + "/unit" + std::to_string(unit) + ".cpp", unit, 0);
    files.emplace_back("docs/guide/intro.md", 3, 0);
    files.emplace_back("README.md", 1, 1);
    return files;
}

// The model makes its rows as they are shown and splices them as folders fold; at every step its rows
// are the whole tree's, and a file is found where the whole tree has it.
TEST(DiffFileTreeRows, RowsFollowTheWholeTreeAsFoldersFoldAndListsChange)
{
    struct Step {
        const char* what;
        std::function<void(DiffFileTreeModel&)> apply;
        std::vector<DiffFile> files;
    };
    std::vector<DiffFile> files = treeModelFiles(12, 30);
    std::vector<DiffFile> fewer = treeModelFiles(9, 31);
    const auto toggleFolder = [](const std::string& id) {
        return [id](DiffFileTreeModel& model) { model.toggle(model.indexOf(id, true)); };
    };
    const std::vector<Step> steps{
        {"a new list", [&](DiffFileTreeModel& model) { model.setFiles(std::make_shared<const std::vector<DiffFile>>(files)); }, files},
        {"a module closed", toggleFolder("src/module10"), files},
        {"another closed", toggleFolder("src/module2"), files},
        {"the folder above closed", toggleFolder("src"), files},
        {"a list without module10", [&](DiffFileTreeModel& model) { model.setFiles(std::make_shared<const std::vector<DiffFile>>(fewer)); }, fewer},
        {"the folder above opened", toggleFolder("src"), fewer},
        {"the module opened", toggleFolder("src/module2"), fewer},
        {"the first list again", [&](DiffFileTreeModel& model) { model.setFiles(std::make_shared<const std::vector<DiffFile>>(files)); }, files},
    };
    DiffFileTreeModel model;
    for (const Step& step : steps) {
        step.apply(model);
        const std::vector<DiffTreeNode> whole = DiffTreeNode::build(step.files);
        QStringList expected;
        treeModelFlattened(whole, 0, model, expected);
        EXPECT_EQ(treeModelLines(model), expected) << step.what;
        for (const std::string path : {"src/module1/unit7.cpp", "README.md", "docs/guide/intro.md"}) {
            const QModelIndex found = model.indexOf(path, false);
            EXPECT_EQ(found.row(), int(expected.indexOf(QStringLiteral("%1 %2 (%3)")
                                                             .arg(path == "README.md" ? 0 : path.starts_with("src") ? 2 : 1)
                                                             .arg(QString::fromStdString(DiffTree::lastComponent(path)),
                                                                  QString::fromStdString(path)))))
                << step.what << ", " << path;
            if (found.isValid())
                EXPECT_EQ(model.file(found)->path(), path) << step.what;
        }
    }
    EXPECT_FALSE(model.isOpen("src/module10")) << "a closed folder stays closed across lists it is missing from";
}

TEST(DiffFileTreeRows, AnEmptyFileListShowsNoRows)
{
    TreeUnderTest tree({});
    EXPECT_EQ(tree.model().rowCount(), 0);
}

TEST(StepTagWords, LabelAndHelpFollowThePlan)
{
    struct Case {
        std::vector<std::string> plan;
        std::int64_t step;
        QString label;
        QString help;
    };
    const std::vector<Case> cases{{{"Parse", "Cache", "Guide"}, 1, "S1", "Step 1: Parse"},
                                  {{"Parse", "Cache", "Guide"}, 3, "S3", "Step 3: Guide"},
                                  {{"Parse", "Cache", "Guide"}, 4, "S4", "Step 4"},
                                  {{"Parse", "Cache", "Guide"}, 0, "S0", "Step 0"},
                                  {{"Parse", "Cache", "Guide"}, -2, "S-2", "Step -2"},
                                  {{}, 1, "S1", "Step 1"}};
    for (const Case& item : cases) {
        const ZezuzozTask task = treeTaskWithPlan(item.plan);
        const StepTag tag(task, item.step);
        EXPECT_EQ(tag.accessibleName(), item.label) << item.step;
        EXPECT_EQ(tag.toolTip(), item.help) << item.step;
        EXPECT_EQ(tag.sizeHint().height(), 15);
    }
}

std::vector<DiffFile> realisticChange()
{
    std::vector<DiffFile> files;
    const std::vector<std::string> paths{
        "TarvoKit/Client/DiffFile.cpp",         "TarvoKit/Client/DiffFile.h",
        "TarvoKit/Client/RenderCache.cpp",      "TarvoKit/Client/RenderCache.h",
        "TarvoKit/Wire/Checks.h",               "TarvoZezuzoz/Models/DiffTree.cpp",
        "TarvoZezuzoz/Models/DiffTree.h",       "TarvoZezuzoz/Views/Diff/DiffFileTree.cpp",
        "TarvoZezuzoz/Views/Diff/DiffFileTree.h", "TarvoZezuzoz/Views/Diff/StepTag.cpp",
        "TarvoZezuzoz/Views/Diff/StepTag.h",    "TarvoZezuzoz/Views/Diff/rows/LineRow.cpp",
        "TarvoZezuzoz/Views/Diff/rows/LineRow.h", "TarvoZezuzoz/Views/Diff/rows/HunkHeader10.cpp",
        "TarvoZezuzoz/Views/Diff/rows/HunkHeader2.cpp", "TarvoZezuzoz/Platform/Icons.h",
        "TarvoZezuzoz/tests/Models/DiffTreeTests.cpp", "TarvoZezuzoz/tests/Views/Diff/DiffFileTreeTests.cpp",
        "docs/design/review/screen.md",         "docs/design/review/tree-with-a-rather-long-name-that-elides.md",
        "bench/DiffTreeBench.cpp",              "scripts/packages.txt",
        "CMakeLists.txt",                       "README.md",
    };
    for (std::size_t at = 0; at < paths.size(); ++at) {
        const std::int64_t added = std::int64_t(at * 37 % 180);
        const std::int64_t removed = std::int64_t(at * 13 % 60);
        const std::optional<std::int64_t> step = at % 4 == 3 ? std::nullopt : std::optional<std::int64_t>(at % 5 + 1);
        files.emplace_back(paths[at], added, removed, step, std::vector<DiffHunk>{}, at == 9);
    }
    return files;
}

TEST(DiffFileTreeRenders, ARealisticChangeInBothSchemesWideAndNarrow)
{
    struct Size {
        const char* name;
        int width;
    };
    for (const Size size : {Size{"diff-file-tree-wide", 340}, Size{"diff-file-tree-narrow", 200}}) {
        const bool written = renderBothSchemes(QString::fromLatin1(size.name), [&] {
            auto tree = std::make_unique<DiffFileTree>();
            tree->resize(size.width, 1060);
            tree->setTask(treeTaskWithPlan({"Parse the diff", "Cache the rows", "Draw the tree", "Tag the steps", "Docs"}));
            tree->setFiles(std::make_shared<const std::vector<DiffFile>>(realisticChange()));
            tree->setSelected("TarvoZezuzoz/Views/Diff/DiffFileTree.cpp");
            tree->setPending({"TarvoZezuzoz/Models/DiffTree.cpp", "docs/design/review/screen.md"});
            tree->setThreaded({"TarvoZezuzoz/Views/Diff/StepTag.h", "README.md"});
            tree->treeModel().toggle(tree->treeModel().indexOf("docs/design/review", true));
            return tree;
        });
        EXPECT_TRUE(written) << size.name;
    }
}

} // namespace
