#include "MachineCardMenu.h"

#include "MachineCardLive.h"

#include <TarvoZezuzoz/Live/ZezuzozMachines.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace SymbolLiterals;

namespace MachineCardMenuLook {

constexpr double corner = 7;
constexpr double glyph = 12;

} // namespace MachineCardMenuLook

MachineCardMenu::MachineCardMenu(AppState& state, std::string machineID, QWidget* parent)
    : QAbstractButton(parent), m_state(state), m_machineID(std::move(machineID)), m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("machine.more"));
    m_menu->setObjectName(QStringLiteral("machine.more.menu"));
    setToolTip(QStringLiteral("More"));
    setAccessibleName(QStringLiteral("More"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &MachineCardMenu::popUp);
    connect(m_menu, &QMenu::aboutToShow, this, &MachineCardMenu::rebuild);
}

QMenu& MachineCardMenu::menu()
{
    rebuild();
    return *m_menu;
}

std::vector<MachineCardRules::MenuItem> MachineCardMenu::items() const
{
    const Wire::Machine* machine = MachineCardLive::machine(m_state, m_machineID);
    if (!machine)
        return {};
    const ZezuzozRecords& client = m_state.factory();
    MachineCardRules::MenuInputs inputs;
    inputs.latest = client.feed().runnerLatest();
    inputs.hasReleases = !client.runnerReleases().empty();
    inputs.stage = MachineCardLive::stage(client, *machine);
    inputs.teammatesWorkHere = MachineCardRules::teammatesWorkHere(client.factoryTasks(), *machine);
    return MachineCardRules::menuItems(*machine, inputs);
}

void MachineCardMenu::rebuild()
{
    m_menu->clear();
    for (const MachineCardRules::MenuItem& item : items()) {
        if (item.action == MachineCardRules::MenuItem::Action::divider) {
            m_menu->addSeparator();
            continue;
        }
        QAction* action = m_menu->addAction(QString::fromStdString(item.title));
        action->setEnabled(item.enabled);
        if (item.destructive)
            action->setIcon(Icons::icon("trash"_symbol, Theme::State::cancelled, 14));
        connect(action, &QAction::triggered, this, [this, chosen = item.action] { choose(chosen); });
    }
}

void MachineCardMenu::choose(MachineCardRules::MenuItem::Action action)
{
    using Action = MachineCardRules::MenuItem::Action;
    const Wire::Machine* found = MachineCardLive::machine(m_state, m_machineID);
    const std::vector<MachineCardRules::MenuItem> offered = items();
    // The machine may have changed since the menu opened: only what it offers now, enabled, is done.
    const bool available = std::any_of(offered.begin(), offered.end(), [action](const MachineCardRules::MenuItem& item) {
        return item.action == action && item.enabled;
    });
    if (!found || !available)
        return;
    // A copy: sending may bring a new report of the machines before this returns.
    const Wire::Machine machine = *found;
    ZezuzozRecords& client = m_state.factory();
    switch (action) {
    case Action::settings:
    case Action::pauseInSettings: emit settingsRequested(); return;
    case Action::rename: emit renameRequested(); return;
    case Action::whatsNew: emit changesRequested(); return;
    case Action::remove: emit removeRequested(); return;
    case Action::resume:
    case Action::pause:
    case Action::pauseNew:
        if (const auto message = MachineCardRules::workMessage(machine, action))
            if (const auto* settings = message->get<Wire::ClientMessageMachineSettings>())
                client.machines().saveSettings(*settings);
        return;
    case Action::updateRunner:
        if (const auto& latest = client.feed().runnerLatest())
            client.machines().perform(ZezuzozMachines::RunnerAction::update(*latest), machine);
        return;
    case Action::checkRunner: client.machines().perform(ZezuzozMachines::RunnerAction::check(), machine); return;
    case Action::copyID: QGuiApplication::clipboard()->setText(QString::fromStdString(machine.id)); return;
    case Action::divider: return;
    }
}

void MachineCardMenu::popUp()
{
    rebuild();
    m_menu->popup(mapToGlobal(QPoint(0, height())));
}

QSize MachineCardMenu::sizeHint() const
{
    return {side, side};
}

void MachineCardMenu::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), MachineCardMenuLook::corner, MachineCardMenuLook::corner);
    painter.fillPath(box, Theme::fill.in(*this));
    const QPixmap glyph = Icons::pixmap("ellipsis"_symbol, Theme::textMuted.in(*this), MachineCardMenuLook::glyph, devicePixelRatioF());
    painter.drawPixmap(QPointF((width() - MachineCardMenuLook::glyph) / 2, (height() - MachineCardMenuLook::glyph) / 2), glyph);
}
