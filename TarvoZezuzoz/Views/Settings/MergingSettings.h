#pragma once

// The Merging pane: whether approved changes merge on their own, and whether builders fix merges
// and failing CI on their own, for everyone in the factory.

#include <TarvoZezuzoz/Views/Settings/PolicySettings.h>

#include <optional>
#include <utility>
#include <vector>

class SettingsToggle;

class MergingSettings final : public PolicySettings {
    Q_OBJECT

public:
    explicit MergingSettings(AppState& state, QWidget* parent = nullptr);

private:
    void bind(const Wire::RiskPolicy& policy) override;

    std::vector<std::pair<SettingsToggle*, std::optional<bool> Wire::RiskPolicy::*>> m_switches;
};
