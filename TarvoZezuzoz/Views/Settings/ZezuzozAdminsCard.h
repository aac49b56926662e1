#pragma once

// Everyone who has signed in to the factory with their admin standing. An admin makes another
// member an admin, takes that away, or revokes a member's access (after confirming); owners of
// the GitHub organisation and the viewer themself are never offered these. Each decision is one
// message; the rows change when the factory sends the member list back.

#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <TarvoKit/Wire/ClientMessage.h>

#include <QWidget>

#include <memory>
#include <optional>

class AppState;
class SettingsNote;
class SettingsSection;

class ZezuzozAdminsCard final : public QWidget {
    Q_OBJECT

public:
    explicit ZezuzozAdminsCard(AppState& state, QWidget* parent = nullptr);
    ~ZezuzozAdminsCard() override;
    void refresh();

private:
    QWidget* makeRow(const std::string& login);
    void send(const Wire::ClientMessage& message);
    void grantOrRemove(const std::string& login, bool remove);
    void revoke(const std::string& login);

    AppState& m_state;
    SettingsSection* m_section;
    SettingsNote* m_lock;
    std::unique_ptr<KeyedWidgets> m_rows;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
