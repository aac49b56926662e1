#pragma once

// The Scout pane: how many leftovers one Scout run turns into drafted plans, for the whole factory.

#include <TarvoZezuzoz/Views/Settings/PolicySettings.h>

class QSpinBox;

class ScoutSettings final : public PolicySettings {
    Q_OBJECT

public:
    explicit ScoutSettings(AppState& state, QWidget* parent = nullptr);

private:
    void bind(const Wire::RiskPolicy& policy) override;

    QSpinBox* m_items;
};
