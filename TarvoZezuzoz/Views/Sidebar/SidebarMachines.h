#pragma once

// The machines section: signed in, the factory's machines for the sidebar (the person's own first);
// in demo mode the local machines model. Every row leads to the machines page, and all rows are
// selected together while that page shows with no task open. A row is made again only when what it
// shows of its machine changed.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class AppState;
class QVBoxLayout;
class SidebarRow;
class ClientFollow;
struct Machine;
namespace Wire {
struct Machine;
}

class SidebarMachines final : public QWidget {
    Q_OBJECT

public:
    SidebarMachines(AppState& state, QWidget* parent = nullptr);

    const std::vector<SidebarRow*>& rows() const { return m_rows; }
    void flush();

private:
    void refresh();
    void rebuild();
    SidebarRow* liveMachineRow(const Wire::Machine& machine);
    SidebarRow* machineRow(const Machine& machine);
    void openMachinesPage(const std::string& machineID);

    AppState& m_state;
    QVBoxLayout* m_list;
    KeyedWidgets m_rowParts;
    std::vector<SidebarRow*> m_rows;
    // The rows' machine ids, in their order.
    std::vector<std::string> m_rowIDs;
    std::optional<std::string> m_clicked;
    ClientFollow* m_schedule;
    ClientFollow* m_selection;
};
