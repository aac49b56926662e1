#pragma once

// The people section: one row per person with presence, what they have open and their status emoji.
// Signed in, the factory's sidebar members and who is online; in demo mode the sample presence.

#include <TarvoZezuzoz/Models/SidebarRules.h>

#include <QWidget>

class AppState;
class QVBoxLayout;
class SidebarSchedule;

class SidebarPeople final : public QWidget {
    Q_OBJECT

public:
    SidebarPeople(AppState& state, QWidget* parent = nullptr);

    const std::vector<SidebarRules::SidebarPerson>& people() const { return m_people; }
    void flush();

private:
    std::vector<SidebarRules::SidebarPerson> listed() const;
    void refresh();
    QWidget* personRow(const SidebarRules::SidebarPerson& person);

    AppState& m_state;
    QVBoxLayout* m_list;
    std::vector<SidebarRules::SidebarPerson> m_people;
    std::vector<QWidget*> m_rows;
    SidebarSchedule* m_schedule;
};
