#include <TarvoZezuzoz/Views/Settings/UpdateSettings.h>

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Settings/UpdateStatus.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Updater.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsButtonRow.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPane.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPicker.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsToggle.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsValueRow.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

UpdateSettings::UpdateSettings(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("UpdateSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pane = new SettingsPane(QStringLiteral("Updates"), QString(), this);
    m_pane = pane;
    layout->addWidget(pane);
    m_app = new SettingsSection(QStringLiteral("Tarvo Zezuzoz"), std::nullopt, pane);
    m_app->addRow(new SettingsValueRow(QStringLiteral("Version"), QString::fromStdString(Updater::version()), m_app));
    m_check = new SettingsButtonRow(QStringLiteral("Check for updates"), QStringLiteral("Check Now"), m_app);
    m_check->setObjectName(QStringLiteral("updates.check"));
    connect(&m_check->button(), &QPushButton::clicked, this, [this] { m_state.updater().checkNow(); });
    m_app->addRow(m_check);
    pane->add(m_app);

    m_releases = new SettingsSection(QStringLiteral("Releases"), std::nullopt, pane);
    m_automatic = new SettingsToggle(QStringLiteral("Check for updates automatically"), std::nullopt, m_releases);
    m_automatic->setObjectName(QStringLiteral("updates.automatic"));
    connect(&m_automatic->toggle(), &QCheckBox::toggled, this, [this](bool on) {
        m_state.updater().setAutomaticChecks(on);
        refresh();
    });
    m_releases->addRow(m_automatic);
    m_channel = new SettingsPicker(QStringLiteral("Channel"), {QStringLiteral("Stable"), QStringLiteral("Beta")}, m_releases);
    m_channel->setObjectName(QStringLiteral("updates.channel"));
    connect(&m_channel->picker(), &QComboBox::activated, this, [this](int index) {
        m_state.updater().setChannel(index == 1 ? Updater::Channel::beta : Updater::Channel::stable);
    });
    m_releases->addRow(m_channel);
    pane->add(m_releases);
    connect(&m_state.updater(), &Updater::changed, this, &UpdateSettings::refresh);
    connect(&m_state.updater(), &Updater::phaseChanged, this, &UpdateSettings::refresh);
    refresh();
}

void UpdateSettings::refresh()
{
    const Updater& updater = m_state.updater();
    const bool available = updater.canUpdate();
    m_pane->heading().subtitle()->setText(available ? QStringLiteral("Tarvo Zezuzoz updates itself from tarvo.dev. "
                                                                     "Runners and the factory's server update on their own.")
                                                    : QStringLiteral("Tarvo Zezuzoz is updated with its package, from tarvo.dev or your "
                                                                     "distribution's repository. Runners and the factory's server update on their own."));
    const QString unavailable = QString::fromStdString(
        updater.unavailableReason().value_or("This build doesn't update itself: update it with its package."));
    m_app->setCaption(available ? std::nullopt : std::optional(unavailable));
    const std::string status = UpdateStatus::line(updater.result(), updater.lastChecked(), m_state.clock().wallNow());
    m_check->setValue(available ? std::optional(QString::fromStdString(status)) : std::nullopt);
    m_check->button().setEnabled(available && updater.canCheckNow());
    m_automatic->show(updater.automaticChecks());
    m_channel->picker().setCurrentIndex(updater.channel() == Updater::Channel::beta ? 1 : 0);
    m_releases->setCaption(updater.channel() == Updater::Channel::beta
                               ? std::optional(QStringLiteral("Beta gets prereleases as well as releases. Going back to Stable keeps the beta "
                                                              "you have until a release passes it."))
                               : std::nullopt);
    m_releases->setEnabled(available);
}
