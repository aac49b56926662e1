#pragma once

// The middle of the collapsed sidebar: one item per sidebar goal with a ring of its merged share,
// a divider, then one item per machine: the factory's in live mode, the sample machines in demo
// mode. It scrolls without scroll bars. The items are made again only when the goals or machines
// listed change; counts, rings, details and selection change in place.

#include <QScrollArea>
#include <QString>

#include <vector>

class AppState;
class ProgressRing;
class RailItem;
class QVBoxLayout;

class SidebarRailSection final : public QScrollArea {
    Q_OBJECT

public:
    explicit SidebarRailSection(AppState& state, QWidget* parent = nullptr);

    void refresh();
    const std::vector<RailItem*>& goalItems() const { return m_goals; }
    const std::vector<RailItem*>& machineItems() const { return m_machines; }

private:
    struct Listed {
        std::vector<std::string> goals;
        std::vector<std::string> machines;
        friend bool operator==(const Listed&, const Listed&) = default;
    };

    Listed listed() const;
    void rebuild(const Listed& listed);
    void refreshGoals();
    void refreshMachines();

    AppState& m_state;
    QVBoxLayout* m_stack = nullptr;
    Listed m_listed;
    bool m_built = false;
    std::vector<RailItem*> m_goals;
    std::vector<ProgressRing*> m_rings;
    std::vector<RailItem*> m_machines;
    // Each machine item's pips, in the same order.
    std::vector<QWidget*> m_pips;
    QWidget* m_divider = nullptr;
};

// The short rule between groups of rail items.
QWidget* railDivider(QWidget* parent);
