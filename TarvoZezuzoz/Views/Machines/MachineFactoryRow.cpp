#include "MachineFactoryRow.h"

#include "MachineCardLive.h"
#include <TarvoZezuzoz/Components/ClientFollow.h>

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

using namespace SymbolLiterals;

namespace MachineFactoryLook {

constexpr double pipCorner = 2;
constexpr double teamOutlineOpacity = 0.6;

QColor teamOutline(const QWidget& widget)
{
    QColor color = Theme::State::planning.in(widget);
    color.setAlphaF(float(teamOutlineOpacity));
    return color;
}

} // namespace MachineFactoryLook

MachineSlotPips::MachineSlotPips(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("machine.slotPips"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MachineSlotPips::setSlots(const MachineCardRules::FactorySlots& drawn)
{
    if (drawn.pips == m_pips)
        return;
    m_pips = drawn.pips;
    updateGeometry();
    update();
}

QSize MachineSlotPips::sizeHint() const
{
    const int count = int(m_pips.size());
    return {count == 0 ? 0 : count * pipWidth + (count - 1) * pipSpacing, pipHeight};
}

void MachineSlotPips::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double top = (height() - pipHeight) / 2.0;
    for (std::size_t index = 0; index < m_pips.size(); ++index) {
        const QRectF box(double(index) * (pipWidth + pipSpacing), top, pipWidth, pipHeight);
        QPainterPath pip;
        pip.addRoundedRect(box, MachineFactoryLook::pipCorner, MachineFactoryLook::pipCorner);
        painter.fillPath(pip, (m_pips[index].filled ? Theme::State::building : Theme::fill).in(*this));
        if (!m_pips[index].teamSlot)
            continue;
        QPainterPath inner;
        inner.addRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), MachineFactoryLook::pipCorner - 0.5, MachineFactoryLook::pipCorner - 0.5);
        painter.strokePath(inner, QPen(MachineFactoryLook::teamOutline(*this), 1));
    }
}

MachineFactoryRow::MachineFactoryRow(AppState& state, std::string machineID, QWidget* parent)
    : QWidget(parent), m_state(state), m_machineID(std::move(machineID)), m_pips(new MachineSlotPips(this)),
      m_undrawn(new ThemedLabel(QString(), Theme::textMuted, Theme::font(11), this)),
      m_slots(new ThemedLabel(QString(), Theme::textMuted, Theme::font(12), this)), m_pause(new QWidget(this)),
      m_pauseText(new ThemedLabel(QString(), Theme::State::awaitingApproval, Theme::font(11.5, QFont::Medium), m_pause))
{
    setObjectName(QStringLiteral("machine.factory"));
    m_undrawn->setObjectName(QStringLiteral("machine.slotsUndrawn"));
    m_slots->setObjectName(QStringLiteral("machine.slots"));
    m_pause->setObjectName(QStringLiteral("machine.pause"));
    m_pauseText->setObjectName(QStringLiteral("machine.pauseText"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new SymbolView("shippingbox"_symbol, Theme::textMuted, 11, this));
    auto* pipsAndMore = new QHBoxLayout;
    pipsAndMore->setSpacing(MachineSlotPips::pipSpacing);
    pipsAndMore->addWidget(m_pips);
    pipsAndMore->addWidget(m_undrawn);
    row->addLayout(pipsAndMore);
    row->addWidget(m_slots);
    row->addStretch(1);
    auto* pause = new QHBoxLayout(m_pause);
    pause->setContentsMargins(0, 0, 0, 0);
    pause->setSpacing(4);
    pause->addWidget(new SymbolView("pause.fill"_symbol, Theme::State::awaitingApproval, 11.5, m_pause));
    pause->addWidget(m_pauseText);
    row->addWidget(m_pause);

    new ClientFollow(
        state.factory(), {&ZezuzozRecords::machinesChanged, &ZezuzozRecords::factoryTasksChanged}, [this] { refresh(); }, this);
    refresh();
}

void MachineFactoryRow::refresh()
{
    const Wire::Machine* machine = MachineCardLive::machine(m_state, m_machineID);
    setVisible(machine != nullptr);
    if (!machine)
        return;
    const MachineCardRules::FactorySlots drawn = MachineCardRules::factorySlots(*machine);
    m_pips->setSlots(drawn);
    m_pips->setVisible(!drawn.pips.empty());
    m_undrawn->setText(QStringLiteral("+%1").arg(drawn.undrawn));
    m_undrawn->setVisible(drawn.undrawn > 0);
    m_slots->setText(QString::fromStdString(drawn.text));
    const auto& settings = machine->settings;
    const bool paused = settings && settings->paused;
    m_pause->setVisible(paused);
    if (!paused)
        return;
    const std::uint64_t finishing = MachineCardRules::finishingTasks(m_state.factory().factoryTasks(), machine->id);
    const auto until = settings->pausedUntil ? std::optional(MachineCardRules::shortTime(*settings->pausedUntil)) : std::nullopt;
    m_pauseText->setText(QString::fromStdString(MachineCardRules::pauseLabel(*settings, finishing, until)));
}
