#include <TarvoZezuzoz/Views/Settings/SecretsSettings.h>

#include <TarvoZezuzoz/Components/ClientFollow.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Settings/SettingsKit.h>

#include <QStackedWidget>
#include <QVBoxLayout>

SecretsSettings::SecretsSettings(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("SecretsSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pane = new SettingsPaneView(QStringLiteral("Secrets"),
                                  QStringLiteral("Environment variables each repository's sessions get on every machine. Their values stay on the "
                                                 "factory and go only to runners; this app never sees them."),
                                  this);
    layout->addWidget(pane);
    m_body = new QStackedWidget(pane);
    m_notConnected = settingsNotConnected(QStringLiteral("secrets.notConnected"), QStringLiteral("Connect to a factory to see its secrets."), m_body);
    m_section = new SettingsSection(QStringLiteral("Secrets"), std::nullopt, m_body);
    m_none = new SettingsRow(QStringLiteral("No secrets yet"), QStringLiteral("Admins add them on the factory."), m_section);
    m_none->setObjectName(QStringLiteral("secrets.none"));
    m_section->addRow(m_none);
    m_rows = std::make_unique<KeyedWidgets>(m_section->rows(), 1);
    m_body->addWidget(m_notConnected);
    m_body->addWidget(m_section);
    pane->add(m_body);
    m_follow = std::make_unique<ClientFollow>(m_state, *this, std::vector<ClientFollow::Signal>{&ZezuzozClient::reposChanged, &ZezuzozClient::factoryChanged},
                                              [this] { m_refreshCall.schedule(); });
    refresh();
}

SecretsSettings::~SecretsSettings() = default;

void SecretsSettings::refresh()
{
    const ZezuzozClient* client = m_state.client();
    const bool signedIn = client && client->isSignedIn();
    m_body->setCurrentWidget(signedIn ? static_cast<QWidget*>(m_section) : m_notConnected);
    if (!signedIn)
        return;
    const auto& secrets = client->feed().secrets();
    m_none->setVisible(secrets.empty());
    std::vector<std::string> keys;
    for (const Wire::RepoSecret& secret : secrets)
        keys.push_back(m_rows->versioned(secret.repo + "/" + secret.name, secret.updatedBy + "|" + std::to_string(secret.updatedAt)));
    const auto now = m_state.clock().wallNow();
    m_rows->show(keys, [this, client, now](const std::string& key) -> QWidget* {
        for (const Wire::RepoSecret& secret : client->feed().secrets())
            if (key.starts_with(secret.repo + "/" + secret.name + "#")) {
                auto* row = new SettingsValueRow(QString::fromStdString(secret.name),
                                                 QString::fromStdString(secret.repo + " \u00B7 set by @" + secret.updatedBy + ", " +
                                                                        LiveAdapter::ago(secret.updatedAt, now)),
                                                 m_section);
                row->setObjectName(QStringLiteral("secrets.row"));
                return row;
            }
        return nullptr;
    });
}
