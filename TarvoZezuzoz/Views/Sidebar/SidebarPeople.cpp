#include "SidebarPeople.h"

#include "SidebarRow.h"
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/HoverCards/HoverPopover.h>
#include <TarvoZezuzoz/Views/HoverCards/PersonHover.h>

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <map>
#include <optional>
#include <tuple>
#include <utility>

using namespace SymbolLiterals;
using SidebarRules::SidebarMember;
using SidebarRules::SidebarPerson;

namespace {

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
    : QWidget(parent), m_state(state), m_list(new QVBoxLayout(this)), m_rowParts(*m_list), m_schedule(new ClientFollow([this] { refresh(); }, this))
{
    setObjectName(QStringLiteral("sidebar.people"));
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(2);
    connect(&state.liveData(), &LiveData::presenceChanged, m_schedule, &ClientFollow::schedule);
    connect(&state.taskSource().changes(), &ChangeStream::membersChanged, m_schedule, &ClientFollow::schedule);
    m_schedule->follow(state.factory(), {&ZezuzozRecords::factoryChanged, &ZezuzozRecords::meChanged, &ZezuzozRecords::membersChanged,
                                            &ZezuzozRecords::onlineChanged, &ZezuzozRecords::sidebarPicksChanged});
    refresh();
}

void SidebarPeople::flush()
{
    m_schedule->flush();
}

std::vector<SidebarPerson> SidebarPeople::listed() const
{
    const ZezuzozRecords& factory = m_state.factory();
    if (factory.isSignedIn()) {
        std::vector<SidebarMember> members;
        for (const Wire::Member& member : factory.sidebarMembers())
            members.push_back({member.login, LiveAdapter::person(member.login, factory.feed().members())});
        const auto& me = factory.signedInMember();
        return SidebarRules::livePeople(members, factory.feed().online(), me ? std::optional(me->login) : std::nullopt);
    }
    const auto& presence = m_state.liveData().presence();
    return SidebarRules::demoPeople(presence ? *presence : ZezuzozData::seedPresence(), ZezuzozData::seedStatus(), ZezuzozData::me());
}

// A person keeps their row, and an open hover card on it, while what the row shows of them stays.
void SidebarPeople::refresh()
{
    m_people = listed();
    std::vector<std::string> keys;
    std::map<std::string, const SidebarPerson*> personOf;
    for (const SidebarPerson& person : m_people) {
        const auto status = person.status ? std::optional(std::make_pair(person.status->emoji, person.status->text)) : std::nullopt;
        keys.push_back(m_rowParts.versioned(person.key, std::make_tuple(person.person, person.viewing, person.online, person.mobile, person.isYou, status)));
        personOf.emplace(keys.back(), &person);
    }
    m_rowParts.show(keys, [&](const std::string& key) { return personRow(*personOf.at(key)); });
    m_rows.clear();
    for (const std::string& key : m_rowParts.keys())
        m_rows.push_back(m_rowParts.part(key));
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

