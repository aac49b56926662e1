#include "SidebarPeople.h"

#include "SidebarRow.h"
#include "SidebarSchedule.h"

#include <TarvoZezuzoz/Components/AgentAvatar.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/HoverCards/HoverPopover.h>
#include <TarvoZezuzoz/Views/HoverCards/PersonHover.h>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace SymbolLiterals;
using SidebarRules::SidebarMember;
using SidebarRules::SidebarPerson;

namespace {

bool samePeople(const std::vector<SidebarPerson>& one, const std::vector<SidebarPerson>& other)
{
    const auto shownAlike = [](const SidebarPerson& a, const SidebarPerson& b) {
        const bool sameStatus = a.status.has_value() == b.status.has_value() &&
                                (!a.status || (a.status->emoji == b.status->emoji && a.status->text == b.status->text));
        return a.key == b.key && a.person == b.person && a.viewing == b.viewing && a.online == b.online && a.mobile == b.mobile &&
               a.isYou == b.isYou && sameStatus;
    };
    return std::ranges::equal(one, other, shownAlike);
}

QWidget* avatarFrame(const SidebarPerson& person, QWidget* parent)
{
    auto* avatar = new AgentAvatar(person.person, 21, person.online, person.mobile, parent);
    avatar->setObjectName(QStringLiteral("avatar"));
    if (!person.online) {
        auto* faded = new QGraphicsOpacityEffect(avatar);
        faded->setOpacity(0.55);
        avatar->setGraphicsEffect(faded);
    }
    return avatar;
}

} // namespace

SidebarPeople::SidebarPeople(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_list(new QVBoxLayout(this)), m_schedule(new SidebarSchedule([this] { refresh(); }, this))
{
    setObjectName(QStringLiteral("sidebar.people"));
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(2);
    connect(&state.liveData(), &LiveData::presenceChanged, m_schedule, &SidebarSchedule::schedule);
    connect(&state.changes(), &ChangeStream::membersChanged, m_schedule, &SidebarSchedule::schedule);
    m_schedule->followClient(state, {&ZezuzozClient::factoryChanged, &ZezuzozClient::meChanged, &ZezuzozClient::membersChanged,
                                     &ZezuzozClient::onlineChanged, &ZezuzozClient::sidebarPicksChanged});
    refresh();
}

void SidebarPeople::flush()
{
    m_schedule->flush();
}

std::vector<SidebarPerson> SidebarPeople::listed() const
{
    const ZezuzozClient* client = m_state.client();
    if (client && client->isSignedIn()) {
        std::vector<SidebarMember> members;
        for (const Wire::Member& member : client->sidebarMembers())
            members.push_back({member.login, LiveAdapter::person(member.login, client->feed().members())});
        const auto& me = client->me();
        return SidebarRules::livePeople(members, client->feed().online(), me ? std::optional(me->login) : std::nullopt);
    }
    const auto& presence = m_state.liveData().presence();
    return SidebarRules::demoPeople(presence ? *presence : ZezuzozData::seedPresence(), ZezuzozData::seedStatus(), ZezuzozData::me());
}

void SidebarPeople::refresh()
{
    std::vector<SidebarPerson> people = listed();
    if (samePeople(people, m_people) && m_rows.size() == people.size())
        return;
    m_people = std::move(people);
    for (QWidget* row : m_rows)
        delete row;
    m_rows.clear();
    for (const SidebarPerson& person : m_people) {
        QWidget* row = personRow(person);
        m_list->addWidget(row);
        m_rows.push_back(row);
    }
}

QWidget* SidebarPeople::personRow(const SidebarPerson& person)
{
    auto* row = new SidebarRow(this);
    row->setObjectName(QStringLiteral("sidebar.person.") + QString::fromStdString(person.key));
    PersonHover::attach(row, m_state,
                        PersonCard{person.person, SidebarRules::presenceText(person), person.online, person.mobile, person.status});
    row->content()->addWidget(avatarFrame(person, row));
    auto* names = new QHBoxLayout;
    names->setSpacing(4);
    auto* first = new ThemedLabel(QString::fromStdString(person.person.firstName()), SidebarRow::foreground(false), Theme::uiFont(), row);
    first->setObjectName(QStringLiteral("name"));
    names->addWidget(first);
    if (person.isYou) {
        auto* you = new ThemedLabel(QStringLiteral("you"), Theme::textMuted, Theme::uiFont(), row);
        you->setObjectName(QStringLiteral("you"));
        names->addWidget(you);
    }
    if (person.status) {
        auto* emoji = new ThemedLabel(QString::fromStdString(person.status->emoji), Theme::text, Theme::font(12), row);
        emoji->setObjectName(QStringLiteral("status"));
        emoji->setAccessibleName(QString::fromStdString(person.status->text));
        names->addWidget(emoji);
    }
    row->content()->addLayout(names);
    row->content()->addStretch(1);
    if (person.viewing) {
        row->content()->addWidget(new SymbolView("eye"_symbol, ThemeColor::of(person.person.color), 9.5, row));
        QFont idFont = Theme::font(11);
        auto* viewing = new ThemedLabel(QString::fromStdString(*person.viewing), Theme::textMuted, idFont, row);
        viewing->setObjectName(QStringLiteral("viewing"));
        row->content()->addWidget(viewing);
        connect(row, &SidebarRow::clicked, this, [this, task = *person.viewing] { m_state.openTask(task); });
    }
    return row;
}

