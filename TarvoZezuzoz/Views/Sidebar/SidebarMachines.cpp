#include "SidebarMachines.h"

#include "SidebarRow.h"
#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>
#include "SidebarSymbols.h"

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/LivePips.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Models/Sidebar/SidebarRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/Views/Machines/SlotPips.h>

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <tuple>

using namespace SymbolLiterals;

namespace {

// The side of a machine row's slot pips.
constexpr double sidebarPipSize = 6;

SymbolView* addSymbol(SidebarRow& row, Symbol symbol, ThemeColor color, double size, const char* name, int width = 0)
{
    auto* view = new SymbolView(symbol, color, size, &row);
    view->setObjectName(QString::fromLatin1(name));
    if (width > 0)
        view->setFixedWidth(width);
    row.content()->addWidget(view);
    return view;
}

void addName(SidebarRow& row, const std::string& name, ThemeColor color)
{
    auto* label = ThemedLabel::elided(QString::fromStdString(name), color, Theme::uiFont(), &row, QStringLiteral("name"));
    row.content()->addWidget(label);
}

void addOwner(SidebarRow& row, const Agent& owner)
{
    auto* avatar = new AgentAvatar(owner, 13, false, false, &row);
    avatar->setObjectName(QStringLiteral("owner"));
    row.content()->addWidget(avatar);
}

// The name and its owner stay together; the marks and pips keep to the trailing end.
void addSpacer(SidebarRow& row)
{
    row.content()->addStretch(1);
}

std::optional<std::string> myLogin(const ZezuzozRecords& factory)
{
    return factory.signedInMember() ? std::optional(factory.signedInMember()->login) : std::nullopt;
}

} // namespace

SidebarMachines::SidebarMachines(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_list(new QVBoxLayout(this)), m_rowParts(*m_list), m_schedule(new ClientFollow([this] { rebuild(); }, this)),
      m_selection(new ClientFollow([this] { refresh(); }, this))
{
    setObjectName(QStringLiteral("sidebar.machines"));
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(2);
    connect(&state.demo(), &DemoOrganisation::machinesChanged, m_schedule, &ClientFollow::schedule);
    connect(&state.navigation(), &Navigation::changed, m_selection, &ClientFollow::schedule);
    m_schedule->follow(state.factory(), {&ZezuzozRecords::factoryChanged, &ZezuzozRecords::meChanged, &ZezuzozRecords::membersChanged,
                                            &ZezuzozRecords::machinesChanged, &ZezuzozRecords::versionsChanged});
    rebuild();
}

void SidebarMachines::flush()
{
    m_schedule->flush();
    m_selection->flush();
}

void SidebarMachines::refresh()
{
    const std::optional<std::string> selected = SidebarRules::selectedMachine(m_state.navigation().destination(), m_state.navigation().focusedTask(), m_rowIDs, m_clicked);
    for (std::size_t index = 0; index < m_rows.size(); ++index)
        m_rows[index]->setSelected(m_rowIDs[index] == selected);
}

// A row stays while its machine shows the same; a machine that changes gets its row made again in
// its place, and the other rows, a press on one of them included, stay.
void SidebarMachines::rebuild()
{
    std::vector<std::string> keys;
    std::map<std::string, std::string> machineOf;
    std::map<std::string, std::function<SidebarRow*()>> makeOf;
    const ZezuzozRecords& factory = m_state.factory();
    if (factory.isSignedIn()) {
        for (const Wire::Machine& machine : factory.sidebarMachines()) {
            const Agent owner = LiveAdapter::person(machine.owner, factory.feed().members());
            const auto badge = machine.online ? ZezuzozMachines::sidebarBadge(machine, factory.feed().runnerLatest()) : std::nullopt;
            keys.push_back(m_rowParts.versioned(machine.id, std::make_tuple(machine, myLogin(factory), owner, badge)));
            machineOf.emplace(keys.back(), machine.id);
            makeOf.emplace(keys.back(), [this, machine] { return liveMachineRow(machine); });
        }
    } else {
        for (const Machine& machine : SidebarRules::demoSidebarMachines(m_state.demo().machines(), ZezuzozData::me())) {
            keys.push_back(m_rowParts.versioned(machine.id, machine));
            machineOf.emplace(keys.back(), machine.id);
            makeOf.emplace(keys.back(), [this, machine] { return machineRow(machine); });
        }
    }
    m_rowParts.show(keys, [&](const std::string& key) {
        SidebarRow* row = makeOf.at(key)();
        connect(row, &SidebarRow::clicked, this, [this, id = machineOf.at(key)] { openMachinesPage(id); });
        return row;
    });
    m_rows.clear();
    m_rowIDs.clear();
    for (const std::string& key : m_rowParts.keys()) {
        m_rows.push_back(static_cast<SidebarRow*>(m_rowParts.part(key)));
        m_rowIDs.push_back(machineOf.at(key));
    }
    refresh();
}

SidebarRow* SidebarMachines::liveMachineRow(const Wire::Machine& machine)
{
    const ZezuzozRecords& factory = m_state.factory();
    const bool mine = SidebarRules::isMine(machine, myLogin(factory));
    const Agent owner = LiveAdapter::person(machine.owner, factory.feed().members());
    const auto badge = machine.online ? ZezuzozMachines::sidebarBadge(machine, factory.feed().runnerLatest()) : std::nullopt;
    auto* row = new SidebarRow(this);
    row->setObjectName(QStringLiteral("sidebar.machine.") + QString::fromStdString(machine.id));
    row->setToolTip(QString::fromStdString(SidebarRules::liveMachineTooltip(SidebarRules::liveMachineStatusLine(machine, mine, owner.firstName(), LivePipRules::ownersIn(factory.feed().tasks())),
                                                                              badge ? std::optional(badge->helpLine()) : std::nullopt)));
    addSymbol(*row, SidebarSymbols::of(SidebarRules::liveMachineSymbol(machine)),
              machine.online ? SidebarRow::faded(Theme::text, 0.75) : Theme::State::cancelled, 12, "kind", 16);
    addName(*row, machine.name, machine.online ? SidebarRow::foreground(false) : Theme::textMuted);
    if (!mine)
        addOwner(*row, owner);
    addSpacer(*row);
    if (!machine.online)
        addSymbol(*row, "wifi.slash"_symbol, Theme::State::cancelled, 10, "offline");
    if (badge && badge->kind == ZezuzozMachines::SidebarUpdateBadge::Kind::available)
        addSymbol(*row, "arrow.up.circle.fill"_symbol, Theme::accent, 11, "updateAvailable");
    if (badge && badge->kind == ZezuzozMachines::SidebarUpdateBadge::Kind::updating)
        addSymbol(*row, "arrow.triangle.2.circlepath"_symbol, Theme::textMuted, 10, "updating")->setTurning(true);
    row->content()->addWidget(new LivePips(machine, sidebarPipSize, !mine, &m_state.factory(), row));
    return row;
}

SidebarRow* SidebarMachines::machineRow(const Machine& machine)
{
    const bool mine = SidebarRules::isMine(machine, ZezuzozData::me());
    const bool offline = std::holds_alternative<Machine::Offline>(machine.status);
    const bool sleeping = std::holds_alternative<Machine::Sleeping>(machine.status);
    auto* row = new SidebarRow(this);
    row->setObjectName(QStringLiteral("sidebar.machine.") + QString::fromStdString(machine.id));
    row->setToolTip(QString::fromStdString(SidebarRules::demoMachineTooltip(machine, mine)));
    addSymbol(*row, SidebarSymbols::of(SidebarRules::demoMachineSymbol(machine.kind)),
              offline ? Theme::State::cancelled : SidebarRow::faded(Theme::text, 0.75), 12, "kind", 16);
    addName(*row, machine.id, sleeping ? Theme::textMuted : SidebarRow::foreground(false));
    if (!mine)
        addOwner(*row, machine.owner);
    addSpacer(*row);
    if (offline)
        addSymbol(*row, "wifi.slash"_symbol, Theme::State::cancelled, 10, "offline");
    else if (machine.pause)
        addSymbol(*row, "pause.fill"_symbol, Theme::State::awaitingApproval, 9, "paused");
    row->content()->addWidget(new SlotPips(machine, sidebarPipSize, !mine, row));
    return row;
}

void SidebarMachines::openMachinesPage(const std::string& machineID)
{
    m_clicked = machineID;
    refresh();
    // Setting the destination also closes any task open in full.
    m_state.setDestination(Destination(Destination::Kind::machines));
}

