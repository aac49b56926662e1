#pragma once

// A row of the goals section that takes dropped goals. Every such row shares one drop mark, so that
// only the row under the drag draws the accent line along its top edge.

#include "SidebarRow.h"

#include <TarvoZezuzoz/Models/Sidebar/SidebarRules.h>

#include <functional>

// The drop mark the goals section's rows share.
class SidebarGoalDrops final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<std::string>& row() const { return m_target.row(); }
    void enter(const std::string& row);
    void leave(const std::string& row);
    void drop();
    // A row's drag runs from here to its end (inside `QDrag::exec`, which runs events meanwhile): the
    // section keeps every row where it is until then, the dragged one above all.
    void startDrag();
    void endDrag();
    bool dragging() const { return m_dragging; }

signals:
    void changed();
    void dragEnded();

private:
    SidebarRules::GoalDropTarget m_target;
    bool m_dragging = false;
};

class SidebarGoalDropRow : public SidebarRow {
    Q_OBJECT

public:
    // `perform` takes the dragged payload and says whether a goal moved.
    SidebarGoalDropRow(std::string dropId, SidebarGoalDrops& drops, std::function<bool(const QByteArray&)> perform,
                       QWidget* parent = nullptr);

    const std::string& dropId() const { return m_dropId; }
    bool showsDropLine() const { return m_drops.row() == m_dropId; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    SidebarGoalDrops& drops() const { return m_drops; }

private:
    std::string m_dropId;
    SidebarGoalDrops& m_drops;
    std::function<bool(const QByteArray&)> m_perform;
};
