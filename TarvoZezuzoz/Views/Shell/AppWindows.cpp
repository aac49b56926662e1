#include "AppWindows.h"

#include "AboutView.h"
#include "ShellCommands.h"

#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QVBoxLayout>

using namespace SymbolLiterals;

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

SettingsWindow::SettingsWindow(DefaultsStore& defaults, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SettingsWindow"));
    setWindowTitle(QStringLiteral("Settings"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* pane = new EmptyStateView(EmptyState{QStringLiteral("Settings"), "gearshape"_symbol, storedPane(defaults), std::nullopt, std::nullopt},
                                    this);
    pane->setObjectName(QStringLiteral("OrgSettingsView"));
    layout->addWidget(pane);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString SettingsWindow::storedPane(const DefaultsStore& defaults)
{
    const auto stored = defaults.string(paneKey);
    return QString::fromStdString(stored && !stored->empty() ? *stored : std::string(defaultPane));
}

AppWindows::AppWindows(ShellCommands& commands, DefaultsStore& defaults, QObject* parent)
    : QObject(parent), m_commands(commands), m_defaults(defaults)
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
        m_settings = new SettingsWindow(m_defaults);
        connect(m_settings, &QDialog::finished, this, &AppWindows::settingsClosed);
        emit settingsOpened();
    }
    m_settings->show();
    m_settings->raise();
    m_settings->activateWindow();
}
