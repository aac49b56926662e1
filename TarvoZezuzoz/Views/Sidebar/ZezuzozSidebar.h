#pragma once

// The full sidebar: a header slot (the factory switcher goes there), the navigation rows with the
// notification status row, the scrolling Goals, People and Machines sections, and a footer area at
// its foot. A collapse button sits over its top-trailing corner. Each part follows only the state it
// shows; nothing here rebuilds the whole sidebar.

#include <QWidget>

#include <TarvoZezuzoz/State/Navigation.h>

class AppState;
class QAbstractButton;
class QVBoxLayout;
class SidebarGoals;
class SidebarMachines;
class SidebarNavigation;
class SidebarPeople;
class SidebarSectionHeader;

class ZezuzozSidebar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int inset = 12;
    // The pane the Settings window opens on, and the key it is stored under.
    static constexpr char settingsTabKey[] = "settingsTab";

    ZezuzozSidebar(AppState& state, QWidget* parent = nullptr);

    // Takes the widget; a later header replaces the earlier one.
    void setHeader(QWidget* header);
    // Footers stack in the order added, under the scrolling sections; a divided footer has a divider
    // above it and the sidebar's inset around it, a plain one spans the full width as it is.
    enum class FooterEdge { divided, plain };
    void addFooter(QWidget* footer, FooterEdge edge = FooterEdge::divided);

    SidebarNavigation& navigation() const { return *m_navigation; }
    SidebarGoals& goals() const { return *m_goals; }
    SidebarPeople& people() const { return *m_people; }
    SidebarMachines& machines() const { return *m_machines; }
    QAbstractButton* collapseButton() const { return m_collapse; }
    // Runs every pending refresh now.
    void flush();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeSections(QWidget* parent);
    void openPeopleSettings();
    void addMachine();
    bool signedIn() const;
    // The plus buttons that need a factory follow the sign-in.
    void followSignIn();

    AppState& m_state;
    QVBoxLayout* m_headerSlot;
    QWidget* m_header = nullptr;
    QVBoxLayout* m_footers;
    SidebarNavigation* m_navigation;
    SidebarGoals* m_goals;
    SidebarPeople* m_people;
    SidebarMachines* m_machines;
    SidebarSectionHeader* m_addGoal = nullptr;
    SidebarSectionHeader* m_invite = nullptr;
    QAbstractButton* m_collapse;
};
