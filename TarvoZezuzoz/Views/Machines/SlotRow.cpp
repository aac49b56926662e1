#include "SlotRow.h"

#include "LocalCardParts.h"

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/LocalOwnership.h>
#include <TarvoZezuzoz/Models/Machines/SlotRowRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Sheets.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

using namespace SymbolLiterals;

namespace LocalSlotFace {

std::string statusKey(const SlotRowRules::OccupantStatus& status)
{
    return std::to_string(int(status.kind)) + (status.review ? "r" : "") + status.text;
}

// Everything the line shows, so that a refresh that changes none of it builds nothing.
std::string shownKey(const Machine& machine, int slot, const std::optional<Session>& occupant, const ZezuzozTask* task, bool mine)
{
    const bool team = SlotRowRules::isTeamSlot(machine, slot);
    std::string key = team ? "T|" : "P|";
    if (!occupant)
        return key + SlotRowRules::idleLabel(machine, team, mine);
    key += occupant->identity() + '|' + std::to_string(int(occupant->kind)) + '|' + statusKey(SlotRowRules::status(*occupant, task));
    if (task)
        key += '|' + task->title + '|' + std::to_string(int(task->state)) + '|' + (task->agent ? task->agent->name : "") + '|'
               + task->owner.name + '|' + machine.owner.name;
    return key;
}

QWidget* statusLabel(const SlotRowRules::OccupantStatus& status, const ZezuzozTask* task, QWidget* parent)
{
    using Kind = SlotRowRules::OccupantStatus::Kind;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("slot.status"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QString text = QString::fromStdString(status.text);
    switch (status.kind) {
    case Kind::stranded:
    case Kind::hand:
        row->addWidget(new SymbolView(status.kind == Kind::stranded ? "wifi.slash"_symbol : "hand.raised.fill"_symbol,
                                      Theme::State::cancelled, 10, box));
        row->addWidget(new ThemedLabel(text, Theme::State::cancelled, Theme::font(11, QFont::Medium), box));
        break;
    case Kind::question: row->addWidget(new ThemedLabel(text, Theme::State::awaitingApproval, Theme::font(11, QFont::Medium), box)); break;
    case Kind::running: {
        const ThemeColor dot = status.review ? Theme::State::reviewing : task ? Theme::State::of(task->state) : Theme::textFaint;
        row->addWidget(new LocalCardParts::Dot(dot, 6, box));
        row->addWidget(new ThemedLabel(text, Theme::textFaint, Theme::font(11), box));
        break;
    }
    }
    return box;
}

QWidget* lentChip(QWidget* parent)
{
    auto* chip = CardFrame::capsule(LocalCardParts::faded(Theme::accent, 0.12), parent);
    chip->setObjectName(QStringLiteral("slot.lent"));
    chip->setFixedHeight(16);
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(5, 0, 5, 0);
    row->addWidget(new ThemedLabel(QStringLiteral("Lent"), Theme::accent, Theme::font(10, QFont::DemiBold), chip));
    return chip;
}

} // namespace LocalSlotFace

SlotRow::SlotRow(AppState& state, std::string machineID, int slot, QWidget* parent)
    : QAbstractButton(parent), m_state(state), m_machineID(std::move(machineID)), m_slot(slot), m_refresh(*this, [this] { refresh(); })
{
    setObjectName(QStringLiteral("slot.") + QString::number(slot));
    setFixedHeight(rowHeight);
    // Under a button's background role its labels would take the button-text colour, not their own.
    setBackgroundRole(QPalette::Window);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(sideInset, 0, sideInset, 0);
    m_row->setSpacing(spacing);
    connect(&state.demo(), &DemoOrganisation::machinesChanged, this, [this] { m_refresh.schedule(); });
    connect(&state.taskSource(), &TaskSource::tasksChanged, this, [this] { m_refresh.schedule(); });
    connect(this, &QAbstractButton::clicked, this, &SlotRow::openOccupant);
    refresh();
}

void SlotRow::refresh()
{
    m_refresh.cancel();
    const Machine* machine = m_state.demo().machine(m_machineID);
    if (!machine || m_slot >= machine->capacity) {
        m_occupant.reset();
        setVisible(false);
        return;
    }
    rebuild(*machine);
    setVisible(true);
}

void SlotRow::rebuild(const Machine& machine)
{
    m_occupant = SlotRowRules::occupant(machine, m_slot);
    const ZezuzozTask* task = m_occupant ? m_state.taskSource().task(m_occupant->taskID) : nullptr;
    const bool mine = LocalOwnership::isMine(machine.owner);
    std::string key = LocalSlotFace::shownKey(machine, m_slot, m_occupant, task, mine);
    if (key == m_shownKey)
        return;
    m_shownKey = std::move(key);
    while (QLayoutItem* item = m_row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool team = SlotRowRules::isTeamSlot(machine, m_slot);
    auto* label = new ThemedLabel(QString::fromStdString(SlotRowRules::slotLabel(team)), team ? Theme::accent : Theme::textMuted,
                                  Theme::font(10.5, QFont::DemiBold), this);
    label->setObjectName(QStringLiteral("slot.kind"));
    label->setFixedWidth(labelWidth);
    m_row->addWidget(label);
    setToolTip(QString::fromStdString(SlotRowRules::tooltip(m_occupant)));
    // Read out as what the line shows first: its kind, then its task or why it is idle.
    const std::string idleText = SlotRowRules::idleLabel(machine, team, mine);
    setAccessibleName(QString::fromStdString(SlotRowRules::slotLabel(team) + ": " + (m_occupant ? m_occupant->taskID : idleText)));
    if (m_occupant) {
        addOccupied(machine, *m_occupant);
    } else {
        auto* idle = new ThemedLabel(QString::fromStdString(idleText), Theme::textFaint, Theme::font(12), this);
        idle->setObjectName(QStringLiteral("slot.idle"));
        m_row->addWidget(idle);
        m_row->addStretch(1);
    }
    update();
}

void SlotRow::addOccupied(const Machine& machine, const Session& session)
{
    const ZezuzozTask* task = m_state.taskSource().task(session.taskID);
    if (session.isReview)
        m_row->addWidget(new AgentAvatar(ZezuzozData::reviewer(), 20, false, false, this));
    else if (task && task->agent)
        m_row->addWidget(new AgentAvatar(*task->agent, 20, false, false, this));
    auto* id = new ThemedLabel(QString::fromStdString(session.taskID), Theme::textMuted, Theme::monospacedFont(11.5), this);
    id->setObjectName(QStringLiteral("slot.task"));
    m_row->addWidget(id);
    if (task) {
        auto* title = ThemedLabel::elided(QString::fromStdString(SlotRowRules::title(session, *task)), Theme::text, Theme::font(12.5), this, QStringLiteral("slot.title"));
        title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_row->addWidget(title, 1);
    }
    if (session.kind == Session::Kind::lent)
        m_row->addWidget(LocalSlotFace::lentChip(this));
    if (task && !LocalOwnership::isOwnOn(task->owner, machine)) {
        auto* owner = new AgentAvatar(task->owner, 14, false, false, this);
        owner->setObjectName(QStringLiteral("slot.taskOwner"));
        owner->setToolTip(QString::fromStdString(task->owner.firstName() + "'s task"));
        m_row->addWidget(owner);
    }
    if (!task)
        m_row->addStretch(1);
    m_row->addWidget(LocalSlotFace::statusLabel(SlotRowRules::status(session, task), task, this));
}

void SlotRow::openOccupant()
{
    if (!m_occupant)
        return;
    const ZezuzozTask* task = m_state.taskSource().task(m_occupant->taskID);
    if (!SlotRowRules::opensTask(m_occupant, task))
        return;
    const std::string taskID = m_occupant->taskID;
    const std::string goalID = task->goalID;
    m_state.sheets().setPendingTab(std::string("session"));
    m_state.setDestination(Destination::goal(goalID));
    m_state.openFocus(taskID);
}

void SlotRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius, cornerRadius);
    const bool stranded = m_occupant && m_occupant->stranded;
    if (m_occupant)
        painter.fillPath(shape, Theme::fillSubtle.in(*this));
    QPen border((stranded ? LocalCardParts::faded(Theme::State::cancelled, 0.5) : Theme::stroke).in(*this), 1);
    if (!m_occupant || stranded)
        border.setDashPattern({4, 3});
    painter.strokePath(shape, border);
}
