#include <TarvoZezuzoz/Views/Settings/GeneralSettings.h>

#include <TarvoZezuzoz/Components/SymbolLink.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/DockIcon.h>
#include <TarvoZezuzoz/Platform/ErrorReports.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsBlock.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsNote.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPane.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPicker.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsToggle.h>
#include <TarvoZezuzoz/Views/Shared/KeyboardShortcutsSheet.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QKeySequence>
#include <QUrl>
#include <QVBoxLayout>

using namespace SymbolLiterals;

GeneralSettings::GeneralSettings(AppState& state, SettingsServices services, QWidget* parent)
    : QWidget(parent), m_state(state), m_services(std::move(services))
{
    setObjectName(QStringLiteral("GeneralSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pane = new SettingsPane(QStringLiteral("General"), QStringLiteral("How Tarvo Zezuzoz behaves on this computer."), this);
    layout->addWidget(pane);

    const QString panelKeys = KeyboardShortcuts::of(PaletteAction::toggleTaskPanel).toString(QKeySequence::NativeText);
    auto* tasks = new SettingsSection(
        QStringLiteral("Tasks"), QStringLiteral("The task panel button in the toolbar (%1) appears only with Peek in the side panel.").arg(panelKeys), pane);
    tasks->setObjectName(QStringLiteral("general.tasks"));
    auto* opening = new SettingsPicker(QStringLiteral("When you click a task"), {QStringLiteral("Open the full view"), QStringLiteral("Peek in the side panel")}, tasks);
    opening->setObjectName(QStringLiteral("general.taskOpening"));
    opening->picker().setCurrentIndex(m_state.navigation().taskOpening() == Navigation::TaskOpening::panel ? 1 : 0);
    connect(&opening->picker(), &QComboBox::activated, this, [this](int index) {
        m_state.navigation().setTaskOpening(index == 1 ? Navigation::TaskOpening::panel : Navigation::TaskOpening::fullView);
    });
    tasks->addRow(opening);
    pane->add(tasks);

    auto* launcher = new SettingsSection(QStringLiteral("Launcher"), std::nullopt, pane);
    auto* icon = new SettingsToggle(QStringLiteral("Show the factory's icon as the app's icon"),
                                    QStringLiteral("When the factory you're in has an icon (Settings \u203A Appearance), the launcher and the app's "
                                                   "windows show it; switching factories changes it. Off, or for a factory without one, they show Tarvo's."),
                                    launcher);
    icon->setObjectName(QStringLiteral("general.launcherIcon"));
    icon->show(DockIcon::isEnabled(m_state.appDefaults()));
    connect(&icon->toggle(), &QCheckBox::toggled, this, [this](bool on) {
        m_state.appDefaults().setBool(DockIcon::enabledKey, on);
        if (m_services.launcherChanged)
            m_services.launcherChanged();
    });
    launcher->addRow(icon);
    pane->add(launcher);

    auto* privacy = new SettingsSection(QStringLiteral("Privacy"), std::nullopt, pane);
    auto* reports = new SettingsToggle(QStringLiteral("Send crash and error reports"),
                                       QStringLiteral("Crashes and errors go to Tarvo Zezuzoz's error reports with the app's version and your factory's "
                                                      "org. Never what you typed, your GitHub account, screenshots or network requests."),
                                       privacy);
    reports->setObjectName(QStringLiteral("general.reports"));
    ErrorReports* sender = m_services.reports;
    const bool forcedOff = sender && sender->forcedOff();
    reports->show(sender && sender->enabled() && !forcedOff);
    reports->toggle().setEnabled(sender && !forcedOff);
    connect(&reports->toggle(), &QCheckBox::toggled, this, [sender](bool on) {
        if (sender)
            sender->setEnabled(on);
    });
    privacy->addRow(reports);
    auto* forced = new SettingsNote(QStringLiteral("Off: TARVO_TELEMETRY=off is set in this app's environment."), "lock"_symbol, Theme::textMuted, privacy);
    forced->setObjectName(QStringLiteral("general.forcedOff"));
    forced->setVisible(forcedOff);
    privacy->addRow(forced);
    privacy->addRow(new SettingsNote(QStringLiteral("Feedback you send from Help \u203A Send Feedback\u2026 goes to the same place, with the email you give, if any."),
                                     "bubble.left"_symbol, Theme::textMuted, privacy));
    auto* block = new SettingsBlock(8, privacy);
    auto* link = new SymbolLink(QStringLiteral("What's sent, and what never is"), "arrow.up.right"_symbol,
                                SymbolLink::Look{Theme::font(12), 10, 3, Theme::accent}, block);
    link->setObjectName(QStringLiteral("general.reportsLink"));
    connect(link, &QAbstractButton::clicked, this, [this] { m_state.operations().openLink(QUrl(QString::fromLatin1(reportsPage))); });
    block->content().addWidget(link, 0, Qt::AlignLeft);
    privacy->addRow(block);
    pane->add(privacy);
}
