#include <TarvoZezuzoz/Views/Settings/Kit/SettingsValueRow.h>

#include <QHBoxLayout>

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

SettingsValueRow::SettingsValueRow(const QString& label, const QString& value, QWidget* parent) : SettingsRow(label, std::nullopt, parent)
{
    m_value = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(13), this, QStringLiteral("settings.row.value"));
    m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    trailing().addWidget(m_value, 1);
    setValue(value);
}

void SettingsValueRow::setValue(const QString& value)
{
    m_full = value;
    m_value->setToolTip(value);
    elide();
}

QString SettingsValueRow::value() const
{
    return m_full;
}

void SettingsValueRow::resizeEvent(QResizeEvent* event)
{
    SettingsRow::resizeEvent(event);
    elide();
}

void SettingsValueRow::elide()
{
    const int room = std::max(60, width() - label().sizeHint().width() - 64);
    m_value->setMinimumWidth(std::min(room, QFontMetrics(m_value->font()).horizontalAdvance(m_full)));
    m_value->setText(QFontMetrics(m_value->font()).elidedText(m_full, Qt::ElideMiddle, room));
}
