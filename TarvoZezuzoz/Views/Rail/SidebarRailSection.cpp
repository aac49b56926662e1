#include "SidebarRailSection.h"

#include "RailItem.h"
#include "RailTooltip.h"

#include <TarvoZezuzoz/Components/LivePips.h>
#include <TarvoZezuzoz/Components/ProgressRing.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Models/Rail/RailRules.h>
#include <TarvoZezuzoz/Models/Sidebar/SidebarRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/GoalStats.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Machines/SlotPips.h>

#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <variant>

namespace {

constexpr double pipSide = 4;

// A rail machine item and the machine its pips draw: the factory's record in live mode, the local
// model's in demo mode.
struct ShownMachine {
    RailRules::MachineItem item;
    std::variant<Wire::Machine, Machine> machine;
};

// A hairline 22 points wide with 8 points above and below.
class RailDivider final : public QWidget {
public:
    explicit RailDivider(QWidget* parent) : QWidget(parent) { setFixedSize(22, 17); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 8, 22, 1), Theme::stroke.in(*this));
    }
};

std::optional<ThemeColor> tintColor(const std::optional<RailRules::Tint>& tint)
{
    if (!tint)
        return std::nullopt;
    switch (*tint) {
    case RailRules::Tint::awaitingApproval:
        return Theme::State::awaitingApproval;
    case RailRules::Tint::building:
        return Theme::State::building;
    case RailRules::Tint::cancelled:
        return Theme::State::cancelled;
    }
    return std::nullopt;
}

QWidget* machinePips(const ShownMachine& shown, const ZezuzozRecords* factory, QWidget* parent)
{
    const bool sharedOnly = !shown.item.mine;
    if (const auto* live = std::get_if<Wire::Machine>(&shown.machine))
        return new LivePips(*live, pipSide, sharedOnly, factory, parent);
    return new SlotPips(std::get<Machine>(shown.machine), pipSide, sharedOnly, parent);
}

// Follows the machine's sessions in place: the item is made again only when what it lists changes.
void updatePips(QWidget& pips, const ShownMachine& shown)
{
    if (auto* live = qobject_cast<LivePips*>(&pips); live && std::holds_alternative<Wire::Machine>(shown.machine))
        live->setMachine(std::get<Wire::Machine>(shown.machine));
    else if (auto* local = qobject_cast<SlotPips*>(&pips); local && std::holds_alternative<Machine>(shown.machine))
        local->setMachine(std::get<Machine>(shown.machine));
}

QWidget* machineContent(const ShownMachine& shown, const ZezuzozRecords* factory, QWidget*& pips)
{
    const RailRules::MachineItem& machine = shown.item;
    auto* content = new QWidget;
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    const Symbol symbol = Icons::find(machine.icon).value_or(*Icons::find("desktopcomputer"));
    stack->addWidget(new SymbolView(symbol, machine.faint ? Theme::textFaint : railFaded(Theme::text, 0.75), 14, content), 0,
                     Qt::AlignHCenter);
    pips = machinePips(shown, factory, content);
    pips->setObjectName(QStringLiteral("rail.pips"));
    stack->addWidget(pips, 0, Qt::AlignHCenter);
    return content;
}

std::string machineKey(const RailRules::MachineItem& machine)
{
    return machine.title + '\n' + machine.detail + '\n' + std::string(machine.icon) + '\n' + (machine.faint ? "f" : "") + '\n'
           + (machine.dot ? std::to_string(int(*machine.dot)) : "") + '\n' + std::to_string(machine.used) + '/'
           + std::to_string(machine.slotCount);
}

std::vector<ShownMachine> shownMachines(const AppState& state)
{
    std::vector<ShownMachine> shown;
    const ZezuzozRecords& factory = state.factory();
    if (factory.isSignedIn()) {
        const std::optional<std::string> me = factory.signedInMember() ? std::optional(factory.signedInMember()->login) : std::nullopt;
        for (const Wire::Machine& machine : factory.sidebarMachines())
            shown.push_back({RailRules::liveMachine(machine, me), machine});
        return shown;
    }
    const Agent me = state.taskSource().me();
    for (const Machine& machine : SidebarRules::demoSidebarMachines(state.demo().machines(), me))
        shown.push_back({RailRules::demoMachine(machine, me), machine});
    return shown;
}

std::vector<Goal> railGoals(const AppState& state)
{
    return state.isLoadingZezuzoz() ? std::vector<Goal>{} : state.goals().sidebarGoals();
}

} // namespace

QWidget* railDivider(QWidget* parent)
{
    auto* divider = new RailDivider(parent);
    divider->setObjectName(QStringLiteral("rail.divider"));
    return divider;
}

SidebarRailSection::SidebarRailSection(AppState& state, QWidget* parent) : QScrollArea(parent), m_state(state)
{
    setObjectName(QStringLiteral("rail.section"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(this);
    m_stack = new QVBoxLayout(content);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(4);
    m_stack->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    setWidget(content);
    // The rail's own background shows through.
    content->setAutoFillBackground(false);
}

SidebarRailSection::Listed SidebarRailSection::listed() const
{
    Listed now;
    for (const Goal& goal : railGoals(m_state))
        now.goals.push_back(goal.id + '\n' + goal.name);
    for (const ShownMachine& machine : shownMachines(m_state))
        now.machines.push_back(machineKey(machine.item));
    return now;
}

void SidebarRailSection::refresh()
{
    const Listed now = listed();
    if (!m_built || now != m_listed)
        rebuild(now);
    refreshGoals();
    refreshMachines();
}

void SidebarRailSection::rebuild(const Listed& listed)
{
    m_built = true;
    m_listed = listed;
    for (RailItem* item : m_goals)
        delete item;
    for (RailItem* item : m_machines)
        delete item;
    delete m_divider;
    m_goals.clear();
    m_rings.clear();
    m_machines.clear();
    m_pips.clear();
    QWidget* content = widget();
    for (const Goal& goal : railGoals(m_state)) {
        auto* ring = new ProgressRing(0, ThemeColor::of(goal.color), 16);
        auto* item = new RailItem(QString::fromStdString(goal.name), std::nullopt, ring, m_state.clock(), content);
        item->tooltip().followDemo(m_state);
        // Goal pages are named by id: two goals may share a name. An open task stays open.
        connect(item, &RailItem::clicked, this, [this, id = goal.id] { m_state.setDestinationKeepingTask(Destination::goal(id)); });
        m_stack->addWidget(item, 0, Qt::AlignHCenter);
        m_goals.push_back(item);
        m_rings.push_back(ring);
    }
    m_divider = railDivider(content);
    m_stack->addWidget(m_divider, 0, Qt::AlignHCenter);
    for (const ShownMachine& shown : shownMachines(m_state)) {
        const RailRules::MachineItem& machine = shown.item;
        QWidget* pips = nullptr;
        QWidget* machineBox = machineContent(shown, &m_state.factory(), pips);
        auto* item = new RailItem(QString::fromStdString(machine.title), QString::fromStdString(machine.detail), machineBox,
                                  m_state.clock(), content);
        item->setDot(tintColor(machine.dot));
        item->tooltip().followDemo(m_state);
        connect(item, &RailItem::clicked, this, [this] { m_state.setDestination(Destination(Destination::Kind::machines)); });
        m_stack->addWidget(item, 0, Qt::AlignHCenter);
        m_machines.push_back(item);
        m_pips.push_back(pips);
    }
}

void SidebarRailSection::refreshGoals()
{
    const std::vector<Goal> goals = railGoals(m_state);
    for (std::size_t index = 0; index < goals.size() && index < m_goals.size(); ++index) {
        const GoalStats stats = m_state.goals().stats(goals[index]);
        m_rings[index]->setProgress(RailRules::goalProgress(stats.merged, stats.total));
        m_goals[index]->setDetail(QString::fromStdString(RailRules::goalDetail(stats.merged, stats.total)));
        m_goals[index]->setSelected(m_state.navigation().destination() == Destination::goal(goals[index].id));
    }
}

void SidebarRailSection::refreshMachines()
{
    const bool selected = m_state.navigation().destination() == Destination(Destination::Kind::machines) && !m_state.navigation().focusedTask();
    for (RailItem* item : m_machines)
        item->setSelected(selected);
    const std::vector<ShownMachine> shown = shownMachines(m_state);
    for (std::size_t index = 0; index < shown.size() && index < m_pips.size(); ++index)
        updatePips(*m_pips[index], shown[index]);
}
