#include <TarvoZezuzoz/Views/Settings/Kit/SettingsRow.h>

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsKit.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

SettingsRow::SettingsRow(const QString& label, const std::optional<QString>& detail, QWidget* parent) : QWidget(parent)
{
    auto* line = new QHBoxLayout(this);
    settingsRowPadding(*this, *line);
    line->setSpacing(16);
    auto* words = new QVBoxLayout;
    words->setSpacing(3);
    m_label = ThemedLabel::wrapped(label, Theme::text, Theme::font(13), this, QStringLiteral("settings.row.label"));
    m_detail = ThemedLabel::wrapped(QString(), Theme::textMuted, SettingsKit::caption(), this, QStringLiteral("settings.row.detail"));
    words->addWidget(m_label);
    words->addWidget(m_detail);
    line->addLayout(words, 1);
    m_trailing = new QHBoxLayout;
    m_trailing->setSpacing(10);
    line->addLayout(m_trailing);
    setDetail(detail);
}

void SettingsRow::setLabel(const QString& label)
{
    m_label->setText(label);
}

void SettingsRow::setDetail(const std::optional<QString>& detail, ThemeColor color)
{
    m_detail->setText(detail.value_or(QString()));
    m_detail->setColor(color);
    m_detail->setVisible(detail.has_value());
}
