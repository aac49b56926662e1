#pragma once

// The people section: one row per person with presence, what they have open and their status emoji.
// Signed in, the factory's sidebar members and who is online; in demo mode the sample presence. A row
// is made again only when what it shows of its person changed.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Models/Sidebar/SidebarRules.h>

#include <QWidget>

#include <vector>

class AppState;
class QVBoxLayout;
class ClientFollow;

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
    KeyedWidgets m_rowParts;
    std::vector<SidebarRules::SidebarPerson> m_people;
    std::vector<QWidget*> m_rows;
    ClientFollow* m_schedule;
};
