#pragma once

// The tasks of the app's task model that one list shows, in the model's order: a task comes in when
// it starts to match and leaves when it stops, as rows, never as a reset. A new test of what shows
// moves many rows in many runs; it is told once more, whole, when it is through, with whether it
// makes another list.

#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QSortFilterProxyModel>

#include <functional>

class TaskListModel;

class TaskFilterProxy final : public QSortFilterProxyModel {
    Q_OBJECT

public:
    using Shows = std::function<bool(const ZezuzozTask&)>;

    explicit TaskFilterProxy(TaskListModel& tasks, QObject* parent = nullptr);

    // Rows that no longer match leave, newly matching ones come in; then `showsChanged`. Another
    // list keeps none of the last one's rows that a person holds.
    void setShows(Shows shows, bool anotherList);
    // Within `setShows`, while its rows come and go.
    bool isRefiltering() const { return m_refiltering; }
    // The task of a row of this proxy; none for an index of no row.
    const ZezuzozTask* task(const QModelIndex& index) const;

signals:
    // After every row of a new test has come and gone.
    void showsChanged(bool anotherList);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    TaskListModel& m_tasks;
    Shows m_shows;
    bool m_refiltering = false;
};
