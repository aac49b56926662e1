#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsKit.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

SettingsSection::SettingsSection(const std::optional<QString>& title, const std::optional<QString>& caption, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("settings.section"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_header = new QWidget(this);
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(6, 0, 6, 0);
    m_title = ThemedLabel::line(QString(), Theme::text, Theme::font(13, QFont::DemiBold), m_header, QStringLiteral("settings.section.title"));
    header->addWidget(m_title);
    header->addStretch(1);
    m_accessory = new QHBoxLayout;
    header->addLayout(m_accessory);
    column->addWidget(m_header);
    m_card = new SettingsCard(this);
    column->addWidget(m_card);
    m_caption = ThemedLabel::wrapped(QString(), Theme::textMuted, SettingsKit::caption(), this, QStringLiteral("settings.section.caption"));
    m_caption->setContentsMargins(6, 0, 6, 0);
    column->addWidget(m_caption);
    setTitle(title);
    setCaption(caption);
}

void SettingsSection::setTitle(const std::optional<QString>& title)
{
    m_title->setText(title.value_or(QString()));
    m_title->setVisible(title.has_value());
    showHeader();
}

void SettingsSection::setCaption(const std::optional<QString>& caption)
{
    m_caption->setText(caption.value_or(QString()));
    m_caption->setVisible(caption.has_value());
}

void SettingsSection::setAccessory(QWidget* accessory)
{
    m_accessory->addWidget(accessory);
    showHeader();
}

QWidget* SettingsSection::addRow(QWidget* row)
{
    m_card->rows().addWidget(row);
    return row;
}

void SettingsSection::showHeader()
{
    m_header->setVisible(!m_title->isHidden() || m_accessory->count() > 0);
}
