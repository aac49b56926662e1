#pragma once

// A row whose control is a button, with a value beside it when given one.

#include <TarvoZezuzoz/Views/Settings/Kit/SettingsRow.h>

#include <QString>

#include <optional>

class QPushButton;
class ThemedLabel;

class SettingsButtonRow final : public SettingsRow {
    Q_OBJECT

public:
    SettingsButtonRow(const QString& label, const QString& button, QWidget* parent = nullptr);
    QPushButton& button() const { return *m_button; }
    void setValue(const std::optional<QString>& value);
    ThemedLabel& value() const { return *m_value; }

private:
    ThemedLabel* m_value;
    QPushButton* m_button;
};
