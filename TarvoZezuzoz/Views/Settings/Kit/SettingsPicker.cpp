#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPicker.h>

#include <QComboBox>
#include <QHBoxLayout>

SettingsPicker::SettingsPicker(const QString& label, const QStringList& options, QWidget* parent) : SettingsRow(label, std::nullopt, parent)
{
    m_picker = new QComboBox(this);
    m_picker->setObjectName(QStringLiteral("settings.picker"));
    m_picker->setAccessibleName(label);
    m_picker->addItems(options);
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    trailing().addWidget(m_picker);
}
