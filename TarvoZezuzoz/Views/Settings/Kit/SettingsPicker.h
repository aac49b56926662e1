#pragma once

// A row whose control is a pop-up list of options.

#include <TarvoZezuzoz/Views/Settings/Kit/SettingsRow.h>

#include <QString>
#include <QStringList>

class QComboBox;

class SettingsPicker final : public SettingsRow {
    Q_OBJECT

public:
    SettingsPicker(const QString& label, const QStringList& options, QWidget* parent = nullptr);
    QComboBox& picker() const { return *m_picker; }

private:
    QComboBox* m_picker;
};
