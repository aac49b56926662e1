#include <TarvoZezuzoz/Views/Settings/Kit/SettingsBlock.h>

#include <TarvoZezuzoz/Views/Settings/Kit/SettingsKit.h>

#include <QVBoxLayout>

SettingsBlock::SettingsBlock(int spacing, QWidget* parent) : QWidget(parent)
{
    m_content = new QVBoxLayout(this);
    settingsRowPadding(*this, *m_content);
    m_content->setSpacing(spacing);
}
