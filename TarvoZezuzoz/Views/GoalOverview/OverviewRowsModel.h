#pragma once

// One overview list's tasks, one row each in the grouping's order, held as ids: a row's task is
// looked up when it is drawn, so nothing of a task is copied. The grouping's changes arrive row by
// row (a task that left is one removed row, one that came one inserted row, one that moved one moved
// row), and a new list afresh changes only what differs, so a view over it keeps its selection,
// hover and scroll. Rows drag their task's id under the app's own type.

#include <TarvoZezuzoz/Models/GoalOverview/OverviewGrouping.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QAbstractListModel>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class OverviewRowsModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { idRole = Qt::UserRole + 1 };
    using Lookup = std::function<const ZezuzozTask*(std::string_view id)>;

    explicit OverviewRowsModel(Lookup lookup, QObject* parent = nullptr);

    // The rows afresh: gone rows removed, moved rows moved, new rows inserted, kept rows told changed.
    void setIDs(const std::vector<std::string>& ids);
    // Another goal's rows: nothing of the last rows stays, so they come as one reset rather than a
    // row at a time, each of which the view would follow on its own.
    void resetIDs(const std::vector<std::string>& ids);
    // One change of the grouping's list this model shows.
    void apply(const OverviewGrouping::RowChange& change);
    const std::vector<std::string>& ids() const { return m_ids; }
    // The row of the id; -1 for none.
    int rowOf(std::string_view id) const;
    // Whether rows can be dragged.
    void setDraggable(bool draggable) { m_draggable = draggable; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

    // The task of a row as it is now; none for no row.
    const ZezuzozTask* task(int row) const;

private:
    void removeGone(const std::vector<std::string>& next);
    int indexOf(const std::string& id, int from) const;

    Lookup m_lookup;
    std::vector<std::string> m_ids;
    bool m_draggable = false;
};
