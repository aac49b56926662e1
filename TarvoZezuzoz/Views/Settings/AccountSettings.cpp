#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Settings/AccountSettings.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/Settings/SettingsPanes.h>
#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Connectors/SettingsFactoryBody.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsBlock.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsButtonRow.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsPane.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsValueRow.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

AccountSettings::AccountSettings(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("AccountSettings"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* pane = new SettingsPane(QStringLiteral("Account"),
                                  QStringLiteral("The factory this app is connected to. Switch or add factories from the factory menu at the top of the sidebar."),
                                  this);
    layout->addWidget(pane);
    m_body = new SettingsFactoryBody(m_state.factory(), {QStringLiteral("account"), QStringLiteral("Add a factory from the factory menu at the top of the sidebar.")},
        pane, [this] { return m_state.factory().signedInMember() && m_state.factory().server(); });
    m_connected = new QWidget(m_body);
    auto* sections = new QVBoxLayout(m_connected);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(28);
    sections->addWidget(buildMember());
    sections->addWidget(buildFactory());
    sections->addWidget(buildSignOut());
    m_body->setBody(*m_connected);
    pane->add(m_body);
    for (const auto signal : {&ZezuzozRecords::meChanged, &ZezuzozRecords::membersChanged, &ZezuzozRecords::factoryChanged, &ZezuzozRecords::statusChanged, &ZezuzozRecords::versionsChanged})
        connect(&m_state.factory(), signal, this, [this] { m_refreshCall.schedule(); });
    refresh();
}

// The signed-in member: avatar, name, handle and role.
QWidget* AccountSettings::buildMember()
{
    auto* member = new SettingsSection(std::nullopt, std::nullopt, m_connected);
    auto* block = new SettingsBlock(8, member);
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    m_avatarSlot = new QHBoxLayout;
    line->addLayout(m_avatarSlot);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    m_name = ThemedLabel::line(QString(), Theme::text, Theme::font(14, QFont::DemiBold), block, QStringLiteral("account.name"));
    m_handle = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(12), block, QStringLiteral("account.handle"));
    words->addWidget(m_name);
    words->addWidget(m_handle);
    line->addLayout(words, 1);
    block->content().addLayout(line);
    member->addRow(block);
    return member;
}

// The factory's name, address, status and server, and a server update when one is out.
QWidget* AccountSettings::buildFactory()
{
    auto* factory = new SettingsSection(QStringLiteral("Zezuzoz"), std::nullopt, m_connected);
    m_factory = new SettingsValueRow(QStringLiteral("Name"), QString(), factory);
    m_address = new SettingsValueRow(QStringLiteral("Address"), QString(), factory);
    m_status = new SettingsValueRow(QStringLiteral("Status"), QString(), factory);
    m_server = new SettingsValueRow(QStringLiteral("Server"), QString(), factory);
    m_factory->setObjectName(QStringLiteral("account.factory"));
    m_address->setObjectName(QStringLiteral("account.address"));
    m_status->setObjectName(QStringLiteral("account.status"));
    m_server->setObjectName(QStringLiteral("account.server"));
    for (QWidget* row : {static_cast<QWidget*>(m_factory), static_cast<QWidget*>(m_address), static_cast<QWidget*>(m_status), static_cast<QWidget*>(m_server)})
        factory->addRow(row);
    m_update = new SettingsBlock(4, factory);
    m_update->setObjectName(QStringLiteral("account.update"));
    m_updateTitle = ThemedLabel::line(QString(), Theme::State::awaitingApproval, Theme::font(13, QFont::DemiBold), m_update);
    m_updateHow = new QLabel(m_update);
    m_updateHow->setObjectName(QStringLiteral("account.update.how"));
    m_updateHow->setTextFormat(Qt::MarkdownText);
    m_updateHow->setWordWrap(true);
    m_updateHow->setFont(Theme::font(12));
    m_updateHow->setOpenExternalLinks(false);
    // The factory writes this text: only its https links open, and only in the browser.
    connect(m_updateHow, &QLabel::linkActivated, this, [this](const QString& link) {
        const QUrl address(link);
        if (address.scheme() == QStringLiteral("https"))
            m_state.operations().openLink(address);
    });
    m_update->content().addWidget(m_updateTitle);
    m_update->content().addWidget(m_updateHow);
    factory->addRow(m_update);
    return factory;
}

QWidget* AccountSettings::buildSignOut()
{
    auto* leave = new SettingsSection(std::nullopt, std::nullopt, m_connected);
    m_signOut = new SettingsButtonRow(QString(), QString(), leave);
    m_signOut->setObjectName(QStringLiteral("account.signOut"));
    connect(&m_signOut->button(), &QPushButton::clicked, this, [this] { m_state.signOut(); });
    leave->addRow(m_signOut);
    return leave;
}

AccountSettings::~AccountSettings() = default;

void AccountSettings::refresh()
{
    const ZezuzozRecords& client = m_state.factory();
    const std::optional<Wire::Member> me = client.signedInMember();
    if (!m_body->showFace())
        return;
    if (m_avatarLogin != me->login) {
        while (QLayoutItem* item = m_avatarSlot->takeAt(0)) {
            KeyedWidgets::letGo(item->widget());
            delete item;
        }
        m_avatarSlot->addWidget(new AgentAvatar(LiveAdapter::person(me->login, client.feed().members()), 40, false, false, m_connected));
        m_avatarLogin = me->login;
    }
    m_name->setText(QString::fromStdString(me->name.value_or(me->login)));
    m_handle->setText(QString::fromStdString("@" + me->login + " \u00B7 " + SettingsRules::capitalised(me->role)));
    const QString factory = QString::fromStdString(SettingsPanes::factoryName(client.isSignedIn(), client.displayName(), client.orgName()));
    m_factory->setValue(factory);
    m_address->setValue(QString::fromStdString(std::string(client.server()->buffer())));
    m_status->setValue(QString::fromStdString(SettingsRules::statusText(client.status().phase)));
    const auto& version = client.feed().serverVersion();
    m_server->setVisible(version.has_value());
    m_server->setValue(QString::fromStdString("tarvo-server " + version.value_or("")));
    const auto& update = client.serverUpdate();
    m_update->setVisible(update.has_value());
    if (update) {
        m_updateTitle->setText(QString::fromStdString("tarvo-server " + update->version + " is out"));
        m_updateHow->setText(QString::fromStdString(update->how));
    }
    m_signOut->setLabel(QStringLiteral("Signed in to ") + factory);
    m_signOut->button().setText(QStringLiteral("Sign Out of ") + factory);
}
