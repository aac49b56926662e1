#pragma once

// The filtered tasks as a task list draws them: a header row per task state that has tasks, in the
// states' order, then that state's tasks in the order of the source; a folded group keeps its
// header and none of its rows. Every change of the source, a reset included, reaches the views as
// removed, inserted, moved and changed rows, so the list keeps its place and its selection; a new
// filter too, unless it makes another list, which reaches them as one reset.

#include <TarvoZezuzoz/Models/TaskList/TaskListRules.h>

#include <QAbstractProxyModel>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class TaskFilterProxy;
struct ZezuzozTask;

class TaskGroupsProxy final : public QAbstractProxyModel {
    Q_OBJECT

public:
    enum Role { kindRole = Qt::UserRole + 100, stateRole, countRole, idRole, foldedRole };
    enum class Kind { header, row };

    explicit TaskGroupsProxy(TaskFilterProxy& tasks, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;

    const std::set<TaskState>& folded() const { return m_folded; }
    void setFolded(std::set<TaskState> folded);
    void toggle(TaskState state);

    bool isHeader(const QModelIndex& index) const;
    // The task of a row; none for a header or an index of no row.
    const ZezuzozTask* task(const QModelIndex& index) const;
    // The row of the task with this id, or of the state's header; invalid when not drawn.
    QModelIndex rowOf(const std::string& id) const;
    QModelIndex headerOf(TaskState state) const;
    // The ids the keyboard walks: the drawn rows, top to bottom.
    std::vector<std::string> keyboardOrder() const;

signals:
    // After any change of which rows are drawn or in which order.
    void arrangementChanged();

private:
    struct Item {
        Kind kind = Kind::header;
        TaskState state = TaskState::drafting;
        // A row's task id; empty for a header.
        std::string id;
        // A header's count of tasks.
        int count = 0;
        // A row's task's row in the source as last arranged; -1 for a header or a row leaving.
        int sourceRow = -1;
        // The same item for the views: a header of the same state, a row of the same task.
        bool sameAs(const Item& other) const;
    };
    // Where each item of a list stands, found by what makes it the same item.
    class Places {
    public:
        explicit Places(const std::vector<Item>& items);
        // None for an item the list does not hold.
        std::optional<int> of(const Item& item) const;

    private:
        std::unordered_map<std::string_view, int> m_rows;
        std::map<TaskState, int> m_headers;
    };

    void follow();
    void startOver();
    void followChanged(const QModelIndex& first, const QModelIndex& last);
    std::vector<Item> arranged() const;
    void arrangeInto(std::vector<Item>& items) const;
    void apply(std::vector<Item> next);
    void removeMissing(const std::vector<Item>& next);
    void insertNew(const std::vector<Item>& next);
    void reorder(std::vector<Item> next);
    void indexItems();
    void indexSource();

    TaskFilterProxy& m_tasks;
    std::set<TaskState> m_folded;
    std::vector<Item> m_items;
    // The drawn row of each header, and of each source row's task (-1 when not drawn), kept with
    // `m_items`.
    std::map<TaskState, int> m_headerRows;
    std::vector<int> m_itemOfSource;
    // Each filtered task, by its row in the source, and the state it was last grouped under.
    struct SourceRow {
        std::string id;
        TaskState state = TaskState::drafting;
    };
    std::vector<SourceRow> m_sourceRows;
};
