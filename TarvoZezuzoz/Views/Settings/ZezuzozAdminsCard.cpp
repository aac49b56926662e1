#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Settings/ZezuzozAdminsCard.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/Settings/SettingsRules.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/Settings/SettingsConfirm.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsKit.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsNote.h>
#include <TarvoZezuzoz/Views/Settings/Kit/SettingsSection.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace zezuzozadminscardparts {

const Wire::Member* member(const ZezuzozRecords& client, const std::string& login)
{
    for (const Wire::Member& candidate : client.feed().members())
        if (candidate.login == login)
            return &candidate;
    return nullptr;
}

std::optional<std::string> meLogin(const ZezuzozRecords& client)
{
    const auto& me = client.signedInMember();
    return me ? std::optional(me->login) : std::nullopt;
}

std::string rowKey(const Wire::Member& member, const std::optional<std::string>& me, bool admin)
{
    return member.login + "|" + member.name.value_or("") + "|" + member.role + "|" + member.adminSource.value_or("") + "|" +
           member.adminGrantedBy.value_or("") + "|" + me.value_or("") + "|" + (admin ? "1" : "0");
}

} // namespace zezuzozadminscardparts

using namespace zezuzozadminscardparts;

ZezuzozAdminsCard::ZezuzozAdminsCard(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("ZezuzozAdminsCard"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_section = new SettingsSection(QStringLiteral("Zezuzoz admins"),
                                    QStringLiteral("Admins change the factory's settings, secrets and prompts. Owners of the GitHub organization always "
                                                   "are; an admin can make anyone else who has signed in one too, or revoke their access, which signs "
                                                   "them out everywhere at once."),
                                    this);
    layout->addWidget(m_section);
    m_rows = std::make_unique<KeyedWidgets>(m_section->rows());
    m_lock = adminsOnlyNote(m_section, QStringLiteral("Only admins can change who's an admin."));
    m_section->addRow(m_lock);
    for (const auto signal : {&ZezuzozRecords::membersChanged, &ZezuzozRecords::meChanged})
        connect(&m_state.factory(), signal, this, [this] { m_refreshCall.schedule(); });
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant&, const QVariantMap& details) {
        const ZezuzozRecords& client = m_state.factory();
        if (name != QStringLiteral("ZezuzozAdminsCard.demo") || !client.isAdmin())
            return;
        const QVariant login = details.value(QStringLiteral("login"));
        if (login.typeId() != QMetaType::QString)
            return;
        const std::string who = login.toString().toStdString();
        if (details.value(QStringLiteral("action")).toString() == QStringLiteral("revoke"))
            send(Wire::ClientMessageAdminsRevoke{who});
        else
            send(Wire::ClientMessageAdminsGrant{who});
    });
    refresh();
}

ZezuzozAdminsCard::~ZezuzozAdminsCard() = default;

void ZezuzozAdminsCard::refresh()
{
    const ZezuzozRecords& client = m_state.factory();
    std::vector<std::string> keys;
    const auto me = meLogin(client);
    for (const Wire::Member& member : client.feed().members())
        keys.push_back(m_rows->versioned(member.login, rowKey(member, me, client.isAdmin())));
    m_rows->show(keys, [this](const std::string& key) { return makeRow(key.substr(0, key.rfind('#'))); });
    m_lock->setVisible(!client.isAdmin());
}

QWidget* ZezuzozAdminsCard::makeRow(const std::string& login)
{
    const ZezuzozRecords& client = m_state.factory();
    const Wire::Member* found = member(client, login);
    if (!found)
        return nullptr;
    const auto me = meLogin(client);
    auto* row = new QWidget(m_section);
    row->setObjectName(QStringLiteral("admins.row.") + QString::fromStdString(login));
    auto* line = new QHBoxLayout(row);
    settingsRowPadding(*row, *line);
    line->setSpacing(8);
    line->addWidget(new AgentAvatar(LiveAdapter::person(login, client.feed().members()), 20, false, false, row));
    line->addWidget(ThemedLabel::line(QString::fromStdString(found->name.value_or(login)), Theme::text, Theme::font(12.5), row));
    line->addWidget(ThemedLabel::line(QString::fromStdString(SettingsRules::memberLine(*found, me)), Theme::textMuted, Theme::font(12.5), row));
    line->addStretch(1);
    const bool admin = found->role == "admin";
    auto* badge = ThemedLabel::line(QString::fromStdString(SettingsRules::adminBadge(*found)), admin ? Theme::text : Theme::textMuted,
                                  Theme::font(10.5, QFont::Medium), row, QStringLiteral("admins.badge"));
    badge->setContentsMargins(6, 0, 6, 0);
    badge->setFixedHeight(18);
    Theme::setStyleSheet(*badge, [](Scheme scheme) {
        return QStringLiteral("background: %1; border-radius: 9px;").arg(Theme::fill.in(scheme).name(QColor::HexArgb));
    });
    line->addWidget(badge);
    if (SettingsRules::showsAdminButtons(*found, client.isAdmin(), me)) {
        auto* change = new QPushButton(admin ? QStringLiteral("Remove admin") : QStringLiteral("Make admin"), row);
        change->setObjectName(QStringLiteral("admins.change"));
        connect(change, &QPushButton::clicked, this, [this, login, admin] { grantOrRemove(login, admin); });
        auto* revokeButton = new QPushButton(QStringLiteral("Revoke access"), row);
        revokeButton->setObjectName(QStringLiteral("admins.revoke"));
        revokeButton->setToolTip(QString::fromStdString(SettingsRules::revokeHelp(login)));
        connect(revokeButton, &QPushButton::clicked, this, [this, login] { revoke(login); });
        line->addWidget(change);
        line->addWidget(revokeButton);
    }
    return row;
}

void ZezuzozAdminsCard::grantOrRemove(const std::string& login, bool remove)
{
    if (!remove)
        return send(Wire::ClientMessageAdminsGrant{login});
    if (SettingsConfirm::confirm(*this, QStringLiteral("Remove @%1 as admin?").arg(QString::fromStdString(login)),
                                 QStringLiteral("They can no longer change the factory's settings, secrets and prompts."), QStringLiteral("Remove admin")))
        send(Wire::ClientMessageAdminsRevoke{login});
}

void ZezuzozAdminsCard::revoke(const std::string& login)
{
    if (SettingsConfirm::confirm(*this, QStringLiteral("Revoke @%1's access?").arg(QString::fromStdString(login)),
                                 QString::fromStdString(SettingsRules::revokeHelp(login)), QStringLiteral("Revoke access")))
        send(Wire::ClientMessageMembersRevoke{login});
}

void ZezuzozAdminsCard::send(const Wire::ClientMessage& message)
{
    // Asked again as the person acts: the list may have changed under an open question.
    if (ZezuzozRecords& client = m_state.factory(); client.isAdmin())
        m_state.send(message);
}
