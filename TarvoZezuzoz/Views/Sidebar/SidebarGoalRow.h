#pragma once

// One goal of the sidebar: its progress ring, name and merged-of-total count. It can be dragged onto
// another row of the section, and it changes in place as the goal and its tasks change.

#include "SidebarGoalDropRow.h"

#include <TarvoZezuzoz/Models/Goal.h>

class ProgressRing;
class QMimeData;
class ThemedLabel;

class SidebarGoalRow final : public SidebarGoalDropRow {
    Q_OBJECT

public:
    SidebarGoalRow(const Goal& goal, SidebarGoalDrops& drops, std::function<bool(const QByteArray&)> perform, QWidget* parent = nullptr);

    const Goal& goal() const { return m_goal; }
    // Shows the goal as it is now, faded while it is not followed.
    void showGoal(const Goal& goal, bool followed);
    // Changes only what differs.
    void showStats(std::int64_t merged, std::int64_t total);
    ThemedLabel* countLabel() const { return m_count; }
    // What a drag of this row carries: the goal's id under the app's own type.
    QMimeData* dragData() const;

signals:
    void menuRequested(const QPoint& globalPosition);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void startDrag();

    Goal m_goal;
    ProgressRing* m_ring;
    ThemedLabel* m_name;
    ThemedLabel* m_count;
    QPoint m_pressAt;
    bool m_mayDrag = false;
};
