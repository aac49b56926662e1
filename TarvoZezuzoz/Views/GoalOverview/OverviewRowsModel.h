#pragma once

// One overview list's tasks, one row each in the grouping's order. A new list changes only what
// differs: a task that left is one removed row, a task that came one inserted row, a task that moved
// one moved row and a changed task one `dataChanged` row, so a view over it keeps its selection,
// hover and scroll. Rows drag their task's id under the app's own type.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QAbstractListModel>

#include <string>
#include <vector>

class OverviewRowsModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { idRole = Qt::UserRole + 1 };

    explicit OverviewRowsModel(QObject* parent = nullptr);

    // Copies only the rows that are new or changed.
    void setTasks(const std::vector<ZezuzozTask>& tasks);
    const std::vector<ZezuzozTask>& tasks() const { return m_tasks; }
    // Whether rows can be dragged.
    void setDraggable(bool draggable) { m_draggable = draggable; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

    const ZezuzozTask* task(int row) const;

private:
    void removeGone(const std::vector<ZezuzozTask>& next);
    int indexOf(const std::string& id, int from) const;

    std::vector<ZezuzozTask> m_tasks;
    bool m_draggable = false;
};
