// A keyed list following new lines: a few lines that come and go are inserted and removed where they
// are, lines that change places or many runs of change come as one change of layout, and in every
// case a persistent index stays on its line's key or is let go with the line.

#include <TarvoZezuzoz/Components/KeyedListModel.h>

#include <QPersistentModelIndex>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct KeyedLine {
    std::string name;
    int look = 0;

    const std::string& key() const { return name; }
    friend bool operator==(const KeyedLine&, const KeyedLine&) = default;
};

class KeyedLines final : public KeyedListModel<KeyedLine> {
public:
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole && index.isValid() ? QString::fromStdString(line(index.row()).name) : QVariant();
    }
};

std::vector<KeyedLine> keyedLines(const std::vector<std::string>& names, int look = 0)
{
    std::vector<KeyedLine> lines;
    for (const std::string& name : names)
        lines.push_back({name, look});
    return lines;
}

std::vector<std::string> keyedNumbered(int count, int step)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; i += step)
        names.push_back("line" + std::to_string(i));
    return names;
}

TEST(KeyedListModel, FollowKeepsPersistentIndexesOnTheirKeys)
{
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::string> after;
        bool relaid;
        std::string held;
        // The held line's row afterwards; -1: it went.
        int heldRow;
    };
    const std::vector<Case> cases{
        {"a few come and go", {"a", "b", "c", "d"}, {"a", "c", "d", "e"}, false, "c", 1},
        {"the held line goes", {"a", "b", "c"}, {"a", "c"}, false, "b", -1},
        {"lines change places", {"a", "b", "c"}, {"c", "a", "b"}, true, "b", 2},
        {"many runs go", keyedNumbered(40, 1), keyedNumbered(40, 2), true, "line10", 5},
        {"many runs go, the held one with them", keyedNumbered(40, 1), keyedNumbered(40, 2), true, "line11", -1},
        {"many runs come", keyedNumbered(40, 2), keyedNumbered(40, 1), true, "line10", 10},
    };
    for (const Case& row : cases) {
        KeyedLines model;
        model.show(keyedLines(row.before));
        const auto at = std::ranges::find(row.before, row.held);
        ASSERT_NE(at, row.before.end()) << row.name;
        const QPersistentModelIndex held(model.index(int(at - row.before.begin())));
        QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.follow(keyedLines(row.after));
        std::vector<std::string> shown;
        for (const KeyedLine& line : model.lines())
            shown.push_back(line.name);
        EXPECT_EQ(shown, row.after) << row.name;
        EXPECT_EQ(layouts.count(), row.relaid ? 1 : 0) << row.name;
        EXPECT_EQ(resets.count(), 0) << row.name;
        EXPECT_EQ(held.isValid() ? held.row() : -1, row.heldRow) << row.name;
    }
}

TEST(KeyedListModel, FollowRepaintsOnlyTheLinesWhoseLookChanged)
{
    KeyedLines model;
    model.show(keyedLines({"a", "b", "c"}));
    std::vector<KeyedLine> next = keyedLines({"a", "b", "c"});
    next[1].look = 1;
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);
    model.follow(next);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.front().front().value<QModelIndex>().row(), 1);
    EXPECT_EQ(layouts.count(), 0);
    EXPECT_EQ(model.line(1).look, 1);
}

} // namespace
