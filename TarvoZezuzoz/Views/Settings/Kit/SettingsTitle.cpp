#include <TarvoZezuzoz/Views/Settings/Kit/SettingsTitle.h>

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

SettingsTitle::SettingsTitle(const QString& title, const std::optional<QString>& subtitle, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("settings.title"));
    m_line = new QHBoxLayout(this);
    m_line->setContentsMargins(0, 0, 0, 0);
    auto* words = new QVBoxLayout;
    words->setSpacing(6);
    m_title = ThemedLabel::line(title, Theme::text, Theme::font(20, QFont::Bold), this, QStringLiteral("settings.pane.title"));
    words->addWidget(m_title);
    if (subtitle) {
        m_subtitle = ThemedLabel::wrapped(*subtitle, Theme::textMuted, Theme::font(12), this, QStringLiteral("settings.pane.subtitle"));
        words->addWidget(m_subtitle);
    }
    m_line->addLayout(words, 1);
    m_line->addSpacing(12);
}

void SettingsTitle::setAccessory(QWidget* accessory)
{
    m_accessory = accessory;
    m_line->addWidget(accessory, 0, Qt::AlignTop);
}
