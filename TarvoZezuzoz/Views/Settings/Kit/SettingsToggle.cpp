#include <TarvoZezuzoz/Views/Settings/Kit/SettingsToggle.h>

#include <QCheckBox>
#include <QHBoxLayout>

SettingsToggle::SettingsToggle(const QString& label, const std::optional<QString>& detail, QWidget* parent)
    : SettingsRow(label, detail, parent)
{
    m_toggle = new QCheckBox(this);
    m_toggle->setObjectName(QStringLiteral("settings.toggle"));
    m_toggle->setAccessibleName(label);
    trailing().addWidget(m_toggle);
}

void SettingsToggle::show(bool on)
{
    const QSignalBlocker quiet(m_toggle);
    m_toggle->setChecked(on);
}
