#include "AppWindows.h"

#include "AboutView.h"
#include <TarvoZezuzoz/Views/Shared/ShellCommands.h>

#include <QVBoxLayout>

AboutWindow::AboutWindow(ShellCommands& commands, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QStringLiteral("About Tarvo Zezuzoz"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AboutView(commands, this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

AppWindows::AppWindows(ShellCommands& commands, QObject* parent) : QObject(parent), m_commands(commands)
{
    connect(&commands, &ShellCommands::aboutRequested, this, &AppWindows::showAbout);
    connect(&commands, &ShellCommands::settingsRequested, this, &AppWindows::showSettings);
}

AppWindows::~AppWindows()
{
    delete m_about;
    delete m_settings;
}

void AppWindows::showAbout()
{
    if (!m_about)
        m_about = new AboutWindow(m_commands);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void AppWindows::showSettings()
{
    if (!m_settings) {
        m_settings = new OrgSettingsView(m_commands.state(), m_settingsServices);
        connect(m_settings, &QDialog::finished, this, &AppWindows::settingsClosed);
        emit settingsOpened();
    }
    m_settings->showStoredPane();
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}
