#pragma once

// A row whose control is a switch.

#include <TarvoZezuzoz/Views/Settings/Kit/SettingsRow.h>

#include <QString>

#include <optional>

class QCheckBox;

class SettingsToggle final : public SettingsRow {
    Q_OBJECT

public:
    SettingsToggle(const QString& label, const std::optional<QString>& detail = std::nullopt, QWidget* parent = nullptr);
    QCheckBox& toggle() const { return *m_toggle; }
    // Shows the value without telling the pane it changed.
    void show(bool on);
    using SettingsRow::show;

private:
    QCheckBox* m_toggle;
};
