#pragma once

// The header of the group at the top of a task list, held at the top while its rows scroll under
// it and pushed up by the next group's header as that one arrives. A click folds or opens the
// group, as on the header in the list.

#include <TarvoZezuzoz/Models/TaskState.h>

#include <QWidget>

#include <optional>

class QListView;
class TaskGroupsProxy;
class TaskRowDelegate;

class PinnedGroupHeader final : public QWidget {
    Q_OBJECT

public:
    PinnedGroupHeader(QListView& view, TaskGroupsProxy& groups, TaskRowDelegate& delegate);

    // The group it stands for now; none while it is hidden.
    std::optional<TaskState> group() const { return m_group; }
    // Follows the list's scroll position and rows.
    void place();

signals:
    void clicked(TaskState state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::optional<int> nextHeaderTop(int belowRow) const;

    QListView& m_view;
    TaskGroupsProxy& m_groups;
    TaskRowDelegate& m_delegate;
    std::optional<TaskState> m_group;
};
