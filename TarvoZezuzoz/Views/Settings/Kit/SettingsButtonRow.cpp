#include <TarvoZezuzoz/Views/Settings/Kit/SettingsButtonRow.h>

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QPushButton>

SettingsButtonRow::SettingsButtonRow(const QString& label, const QString& button, QWidget* parent) : SettingsRow(label, std::nullopt, parent)
{
    m_value = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(12), this, QStringLiteral("settings.row.value"));
    m_value->hide();
    m_button = new QPushButton(button, this);
    m_button->setObjectName(QStringLiteral("settings.row.button"));
    trailing().addWidget(m_value);
    trailing().addWidget(m_button);
}

void SettingsButtonRow::setValue(const std::optional<QString>& value)
{
    m_value->setText(value.value_or(QString()));
    m_value->setVisible(value.has_value());
}
