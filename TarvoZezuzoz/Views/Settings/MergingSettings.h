#pragma once

// The two panes over the factory's risk policy: Merging (automatic merges and automatic fixes of
// merges and CI) and Scout (how many leftovers one run turns into plans). Every member sees them,
// an admin changes them; each change sends the whole policy at once. A change shows as the person
// made it, marked as saving, and as saved only once the factory's own policy holds it; one that does
// not reach the factory, or that the factory refuses, keeps the person's choice and says why.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <TarvoKit/Wire/RiskPolicy.h>

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class AppState;
class ClientFollow;
class QSpinBox;
class QStackedWidget;
class SettingsNote;
class SettingsSection;
class SettingsToggle;

class MergingSettings final : public QWidget {
    Q_OBJECT

public:
    enum class Kind { merging, scout };

    MergingSettings(AppState& state, Kind kind, QWidget* parent = nullptr);
    ~MergingSettings() override;
    void refresh();

private:
    void buildMerging(QWidget& page);
    void buildScout(QWidget& page);
    void save(const Wire::RiskPolicy& policy);
    // The policy the pane's controls stand for now: the person's waiting choice or the factory's.
    std::optional<Wire::RiskPolicy> shownPolicy() const;
    void showMark();

    AppState& m_state;
    Kind m_kind;
    QStackedWidget* m_body;
    QWidget* m_notConnected;
    QWidget* m_connected;
    SettingsSection* m_section = nullptr;
    std::vector<std::pair<SettingsToggle*, std::optional<bool> Wire::RiskPolicy::*>> m_switches;
    QSpinBox* m_items = nullptr;
    SettingsNote* m_mark = nullptr;
    SettingsNote* m_lock = nullptr;
    std::unique_ptr<ClientFollow> m_follow;
    CoalescedCall m_refreshCall{*this, [this] { refresh(); }};
};
