#include <TarvoZezuzoz/Views/Machines/MachineCardSections.h>

#include <TarvoZezuzoz/Components/AgentMark.h>
#include <TarvoZezuzoz/Components/Buttons.h>
#include <TarvoZezuzoz/Components/Layout/FlowLayout.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/Models/MachineOwnership.h>
#include <TarvoZezuzoz/Models/Machines/MachineSectionRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Machines/AgentLoginPanel.h>
#include <TarvoZezuzoz/Views/Machines/LiveMachinesMemory.h>
#include <TarvoZezuzoz/Views/Machines/LiveSessionRow.h>
#include <TarvoZezuzoz/Views/Machines/MachineSessionParts.h>
#include <TarvoZezuzoz/Views/Sessions/LiveSessionParts.h>

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using namespace SymbolLiterals;

namespace {

// A meter's bar: a capsule in the neutral fill, and over it from the leading edge the share in use.
class MachineMeterBar final : public QWidget {
public:
    MachineMeterBar(double fraction, bool warns, QWidget* parent) : QWidget(parent), m_fraction(fraction), m_warns(warns)
    {
        setFixedHeight(4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF track(rect());
        const double radius = track.height() / 2;
        painter.setBrush(Theme::fill.in(*this));
        painter.drawRoundedRect(track, radius, radius);
        QColor used = m_warns ? Theme::State::cancelled.in(*this) : Theme::text.in(*this);
        if (!m_warns)
            used.setAlphaF(used.alphaF() * 0.35f);
        painter.setBrush(used);
        painter.drawRoundedRect(QRectF(0, 0, track.width() * std::clamp(m_fraction, 0.0, 1.0), track.height()), radius, radius);
    }

private:
    double m_fraction;
    bool m_warns;
};

QWidget* makeMachineMeter(const MachineSectionRules::Meter& meter, QWidget* parent)
{
    auto* box = new QWidget(parent);
    const QString name = QStringLiteral("machineMeter.") + QString::fromStdString(meter.title);
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    line->addWidget(new ThemedLabel(QString::fromStdString(meter.title), Theme::textMuted, Theme::font(11), box));
    line->addStretch(1);
    ThemeColor detailColor = Theme::State::cancelled;
    if (!meter.warns) {
        detailColor = Theme::text;
        detailColor.light.alpha *= 0.8;
        detailColor.dark.alpha *= 0.8;
    }
    auto* detail = new ThemedLabel(QString::fromStdString(meter.detail), detailColor, Theme::font(11), box);
    detail->setObjectName(name + QStringLiteral(".detail"));
    line->addWidget(detail);
    column->addLayout(line);
    auto* bar = new MachineMeterBar(meter.fraction, meter.warns, box);
    bar->setObjectName(name + QStringLiteral(".bar"));
    column->addWidget(bar);
    if (meter.tooltip)
        box->setToolTip(QString::fromStdString(*meter.tooltip));
    return box;
}

void clearMachineLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QHBoxLayout* machinePillRow(QWidget* pill, int padding, int spacing)
{
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(padding, 0, padding, 0);
    row->setSpacing(spacing);
    return row;
}

} // namespace

// MachineCardSection --------------------------------------------------------------------------------

MachineCardSection::MachineCardSection(AppState& state, std::string machineID, QWidget* parent)
    : QWidget(parent), m_state(state), m_machineID(std::move(machineID))
{
    for (auto signal : {&ZezuzozRecords::machinesChanged, &ZezuzozRecords::meChanged, &ZezuzozRecords::factoryChanged})
        connect(&m_state.factory(), signal, this, &MachineCardSection::scheduleRefresh);
}

ZezuzozRecords& MachineCardSection::factory() const
{
    return m_state.factory();
}

const Wire::Machine* MachineCardSection::machine() const
{
    const auto& machines = factory().feed().machines();
    const auto found = std::find_if(machines.begin(), machines.end(),
                                    [&](const Wire::Machine& machine) { return machine.id == m_machineID; });
    return found == machines.end() ? nullptr : &*found;
}

void MachineCardSection::scheduleRefresh()
{
    m_refreshCall.schedule();
}

// MachineMeters ------------------------------------------------------------------------------------

MachineMeters::MachineMeters(AppState& state, std::string machineID, QWidget* parent)
    : MachineCardSection(state, std::move(machineID), parent)
{
    setObjectName(QStringLiteral("machineMeters"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(14);
    refresh();
}

int MachineMeters::meterCount() const
{
    return m_row->count();
}

void MachineMeters::refresh()
{
    const Wire::Machine* shown = machine();
    clearMachineLayout(m_row);
    if (!shown || !shown->online || !shown->health) {
        hide();
        return;
    }
    for (const auto& meter : MachineSectionRules::meters(*shown->health))
        m_row->addWidget(makeMachineMeter(meter, this), 1);
    show();
}

// MachineAgents ------------------------------------------------------------------------------------

MachineAgents::MachineAgents(AppState& state, std::string machineID, QWidget* parent)
    : MachineCardSection(state, std::move(machineID), parent)
{
    setObjectName(QStringLiteral("machineAgents"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    m_pills = new QWidget(this);
    m_pills->setObjectName(QStringLiteral("machineAgents.pills"));
    auto* flow = new FlowLayout(m_pills);
    flow->setContentsMargins(0, 0, 0, 0);
    flow->setSpacing(6);
    m_column->addWidget(m_pills);
    connect(&factory().machines(), &ZezuzozMachines::agentLoginsChanged, this, &MachineAgents::scheduleRefresh);
    refresh();
}

void MachineAgents::refresh()
{
    const Wire::Machine* shown = machine();
    if (!shown || !shown->online || !shown->health) {
        dropPanels();
        clearMachineLayout(m_pills->layout());
        hide();
        return;
    }
    rebuildPills(*shown);
    placePanels(*shown);
    show();
}

void MachineAgents::rebuildPills(const Wire::Machine& machine)
{
    clearMachineLayout(m_pills->layout());
    for (const auto& agent : machine.health->agents)
        m_pills->layout()->addWidget(makePill(machine, agent));
}

QWidget* MachineAgents::makePill(const Wire::Machine& machine, const Wire::AgentInstall& agent)
{
    const bool held = factory().machines().agentLogin(machine.id, agent.name).has_value();
    const bool canSignIn = MachineSectionRules::canSignIn(factory().signedInMember(), machine, agent, held);
    const QString title = QString::fromStdString(agentTitle(agent.name));
    auto* pill = new MachineFill(MachineFill::Look{.fill = Theme::fill, .radius = std::nullopt}, m_pills);
    pill->setObjectName(QStringLiteral("machineAgent.") + QString::fromStdString(agent.name));
    pill->setFixedHeight(22);
    pill->setToolTip(QString::fromStdString(MachineSectionRules::agentPillTooltip(agent, title.toStdString(), canSignIn)));
    auto* row = machinePillRow(pill, 8, 4);
    row->addWidget(new AgentIcon(agent.name, 12, Theme::text, pill));
    row->addWidget(new ThemedLabel(title, Theme::textMuted, Theme::font(11), pill));
    if (agent.version)
        row->addWidget(new ThemedLabel(QString::fromStdString(*agent.version), Theme::textFaint, Theme::font(11), pill));
    if (!agent.loggedIn) {
        auto* dot = new LiveSessionDot(Theme::State::awaitingApproval, pill);
        dot->setObjectName(pill->objectName() + QStringLiteral(".notSignedIn"));
        dot->setFixedSize(6, 6);
        row->addWidget(dot);
    }
    if (canSignIn) {
        row->addSpacing(2);
        auto* signIn = new TextButton(QStringLiteral("Sign in"), pill);
        signIn->setObjectName(pill->objectName() + QStringLiteral(".signIn"));
        signIn->setFont(Theme::font(11, QFont::DemiBold));
        connect(signIn, &QAbstractButton::clicked, this,
                [this, machineID = machine.id, name = agent.name] { factory().machines().signIn(machineID, name); });
        row->addWidget(signIn);
    }
    return pill;
}

void MachineAgents::placePanels(const Wire::Machine& machine)
{
    std::map<std::string, QPointer<AgentLoginPanel>> kept;
    if (ownsMachine(factory().signedInMember(), machine)) {
        for (const auto& agent : machine.health->agents) {
            if (!factory().machines().agentLogin(machine.id, agent.name) || kept.contains(agent.name))
                continue;
            auto found = m_panels.find(agent.name);
            if (found != m_panels.end() && found->second) {
                kept[agent.name] = found->second;
                m_panels.erase(found);
                continue;
            }
            auto* panel = new AgentLoginPanel(state(), machine.id, agent.name, this);
            kept[agent.name] = panel;
        }
    }
    dropPanels();
    m_panels = std::move(kept);
    int position = 1;
    for (const auto& agent : machine.health->agents) {
        const auto found = m_panels.find(agent.name);
        if (found != m_panels.end() && found->second && m_column->indexOf(found->second) != position) {
            m_column->removeWidget(found->second);
            m_column->insertWidget(position, found->second);
        }
        if (found != m_panels.end())
            ++position;
    }
}

void MachineAgents::dropPanels()
{
    for (auto& [agent, panel] : m_panels)
        delete panel.data();
    m_panels.clear();
}

// MachineSessions ----------------------------------------------------------------------------------

MachineSessions::MachineSessions(AppState& state, std::string machineID, QWidget* parent)
    : MachineCardSection(state, std::move(machineID), parent)
{
    setObjectName(QStringLiteral("machineSessions"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);
    m_emptyBox = new MachineFill(MachineFill::Look{.fill = std::nullopt, .stroke = Theme::stroke, .radius = 9}, this);
    m_emptyBox->setObjectName(QStringLiteral("machineSessions.emptyBox"));
    auto* emptyRow = new QHBoxLayout(m_emptyBox);
    emptyRow->setContentsMargins(12, 10, 12, 10);
    m_empty = new ThemedLabel(QString(), Theme::textFaint, Theme::font(12.5), m_emptyBox);
    m_empty->setObjectName(QStringLiteral("machineSessions.empty"));
    emptyRow->addWidget(m_empty, 1);
    m_column->addWidget(m_emptyBox);
    refresh();
}

std::vector<std::string> MachineSessions::shownSessions() const
{
    std::vector<std::string> ids;
    for (const auto& row : m_rows)
        if (row)
            ids.push_back(row->sessionID());
    return ids;
}

void MachineSessions::refresh()
{
    const Wire::Machine* shown = machine();
    if (!shown) {
        hide();
        return;
    }
    std::vector<std::string> wanted;
    for (const auto& live : shown->sessions)
        wanted.push_back(live.session.id);
    if (wanted != shownSessions()) {
        for (auto& row : m_rows)
            delete row.data();
        m_rows.clear();
        for (const auto& id : wanted) {
            auto* row = new LiveSessionRow(state(), shown->id, id, this);
            m_column->addWidget(row);
            m_rows.emplace_back(row);
        }
    }
    m_empty->setText(QString::fromUtf8(MachineSectionRules::noSessionsText(shown->online).data(),
                                       qsizetype(MachineSectionRules::noSessionsText(shown->online).size())));
    m_emptyBox->setVisible(wanted.empty());
    show();
}

// MachineNewSessionMenu ----------------------------------------------------------------------------

MachineNewSessionMenu::MachineNewSessionMenu(AppState& state, std::string machineID, QWidget* parent)
    : MachineCardSection(state, std::move(machineID), parent)
{
    setObjectName(QStringLiteral("machineNewSession"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* button = new LiveSessionControl(
        "plus"_symbol, QStringLiteral("Session"),
        LiveSessionControl::Look{.foreground = Theme::text, .fill = Theme::fill, .fillOpacity = 1, .border = Theme::stroke},
        Theme::font(12, QFont::Medium), this);
    button->setObjectName(QStringLiteral("machineNewSession.button"));
    connect(button, &QAbstractButton::clicked, this, [this, button] {
        QMenu menu(button);
        menu.setObjectName(QStringLiteral("machineNewSession.menu"));
        for (const auto& agent : offeredAgents())
            menu.addAction(AgentMark::image(agent, 14), QString::fromStdString(agentTitle(agent)), this,
                           [this, agent] { choose(agent); });
        menu.exec(button->mapToGlobal(QPoint(0, button->height() + 2)));
    });
    m_button = button;
    row->addWidget(button);
    refresh();
}

std::vector<std::string> MachineNewSessionMenu::offeredAgents() const
{
    const Wire::Machine* shown = machine();
    return shown ? MachineSectionRules::newSessionAgents(*shown) : std::vector<std::string>{};
}

void MachineNewSessionMenu::choose(const std::string& agent)
{
    if (!machine())
        return;
    LiveMachinesMemory::of(state()).startSession(machineID(), agent);
    emit sessionRequested(QString::fromStdString(agent));
}

void MachineNewSessionMenu::refresh()
{
    const Wire::Machine* shown = machine();
    if (!shown || !shown->online || !ownsMachine(factory().signedInMember(), *shown)) {
        hide();
        return;
    }
    m_button->setToolTip(QStringLiteral("Start a session on ") + QString::fromStdString(shown->name));
    show();
}
