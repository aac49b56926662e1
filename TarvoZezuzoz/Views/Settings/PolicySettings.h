#pragma once

// What the panes over the factory's risk policy share (Merging and Scout): every member sees them,
// an admin changes them; each change sends the whole policy at once. A change shows as the person
// made it, marked as saving, and as saved only once the factory's own policy holds it; one that does
// not reach the factory, or that the factory refuses, keeps the person's choice and says why.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Views/Connectors/SettingsFactoryBody.h>

#include <TarvoKit/Wire/RiskPolicy.h>

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class AppState;
class SettingsNote;
class SettingsSection;

class PolicySettings : public QWidget {
    Q_OBJECT

public:
    struct Texts {
        QString title;
        QString subtitle;
        SettingsFactoryBody::Faces faces;
        QString section;
    };

    ~PolicySettings() override;
    void refresh();

protected:
    // A pane adds its rows to `section()`, then calls `finish()`.
    PolicySettings(AppState& state, const Texts& texts, QWidget* parent);
    SettingsSection& section() const { return *m_section; }
    // Puts the mark and the admins-only note under the pane's rows and shows the policy.
    void finish();
    void save(const Wire::RiskPolicy& policy);
    // The policy the pane's controls stand for now: the person's waiting choice or the factory's.
    std::optional<Wire::RiskPolicy> shownPolicy() const;
    // Sets the pane's controls from the policy shown, without sending anything.
    virtual void bind(const Wire::RiskPolicy& policy) = 0;

private:
    void showMark();

    AppState& m_state;
    SettingsFactoryBody* m_body;
    QWidget* m_connected;
    SettingsSection* m_section;
    SettingsNote* m_mark = nullptr;
    SettingsNote* m_lock = nullptr;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
