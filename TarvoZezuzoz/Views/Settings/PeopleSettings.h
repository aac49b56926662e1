#pragma once

// The People pane: who runs the factory (the admins card, while signed in), and who shows in this
// person's sidebar, a private pick kept on this computer per factory.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QWidget>

#include <memory>

class AppState;
class QPushButton;
class SettingsRow;
class SettingsSection;
class ZezuzozAdminsCard;

class PeopleSettings final : public QWidget {
    Q_OBJECT

public:
    explicit PeopleSettings(AppState& state, QWidget* parent = nullptr);
    ~PeopleSettings() override;
    void refresh();
    void setShown(const std::string& login, bool on);

private:
    QWidget* makeRow(const std::string& login);

    AppState& m_state;
    ZezuzozAdminsCard* m_admins;
    SettingsSection* m_section;
    QPushButton* m_backToTeams;
    SettingsRow* m_alone;
    std::unique_ptr<KeyedWidgets> m_rows;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
