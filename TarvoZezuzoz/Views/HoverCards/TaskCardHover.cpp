#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/HoverCards/TaskCardHover.h>

#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Models/HoverCards/DemoClaim.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/Views/HoverCards/DueTimer.h>
#include <TarvoZezuzoz/Views/HoverCards/HoverPopover.h>
#include <TarvoZezuzoz/Views/HoverCards/TaskHovercard.h>

#include <QWidget>

TaskCardHover::TaskCardHover(QWidget& anchor, AppState& state)
    : QObject(&anchor), m_anchor(anchor), m_state(state), m_timing(state.clock()),
      m_timer(new DueTimer(state.clock(), [this] { settle(); }, this))
{
    connect(&m_state.script(), &ScriptPlayer::posted, this, &TaskCardHover::demoPosted);
    connect(&m_state.taskSource(), &TaskSource::tasksChanged, this, &TaskCardHover::apply);
}

void TaskCardHover::pointAt(std::optional<HoverTarget> target)
{
    m_timing.pointAt(std::move(target));
    follow();
}

void TaskCardHover::stop()
{
    m_timing.cancel();
    follow();
    apply();
}

const ZezuzozTask* TaskCardHover::task(const std::string& id) const
{
    return taskWithID(m_state.taskSource().tasks(), id);
}

void TaskCardHover::demoPosted(const QString& name, const QVariant& object, const QVariantMap& details)
{
    if (name != QLatin1String(demoHover) || !m_anchor.isVisible())
        return;
    const QVariant word = details.value(QStringLiteral("id"));
    const std::string id = word.typeId() == QMetaType::QString ? word.toString().toStdString() : "none";
    if (id == "none") {
        m_timing.endDemo();
        follow();
        return;
    }
    const std::shared_ptr<DemoClaim> claim = DemoClaim::of(object);
    if (!claim || claim->taken)
        return;
    std::optional<HoverTarget> target = demoTarget(id);
    if (!target)
        return;
    claim->taken = true;
    m_timing.beginDemo(std::move(*target));
    follow();
}

void TaskCardHover::settle()
{
    m_timing.settle();
    follow();
    apply();
}

void TaskCardHover::apply()
{
    const std::optional<HoverTarget>& wanted = m_timing.shown();
    const ZezuzozTask* shownTask = wanted ? task(wanted->id) : nullptr;
    if (!shownTask) {
        if (m_popover)
            close();
        return;
    }
    if (m_popover && m_open == wanted)
        return;
    if (m_popover)
        close();
    open(*wanted, *shownTask);
}

void TaskCardHover::open(const HoverTarget& target, const ZezuzozTask& shownTask)
{
    m_popover = new HoverPopover(m_anchor, new TaskHovercard(shownTask, files()));
    m_popover->setObjectName(QStringLiteral("taskHoverPopover"));
    m_popover->setCursor(Qt::PointingHandCursor);
    connect(m_popover, &HoverPopover::pointerOnCard, this, [this](bool onCard) {
        m_timing.pointOnCard(onCard);
        follow();
    });
    connect(m_popover, &HoverPopover::clicked, this, [this, id = target.id] {
        m_timing.dismiss();
        apply();
        openTask(id);
    });
    const QRect rect = target.rect.toAlignedRect();
    m_popover->present(rect, HoverPopover::Side::below);
    m_open = target;
    HeadlessAnchor::record(m_anchor, rect);
}

void TaskCardHover::close()
{
    m_popover->hide();
    m_popover->deleteLater();
    m_popover = nullptr;
    m_open.reset();
    HeadlessAnchor::clear();
}

void TaskCardHover::openTask(const std::string& id)
{
    // A task open in the full view switches to this one; otherwise it opens where tasks open.
    if (m_state.navigation().focusedTask())
        m_state.openFocus(id);
    else
        m_state.openTask(id);
}

void TaskCardHover::follow()
{
    m_timer->follow(m_timing.due());
}

HoverPopover* TaskCardHover::popover() const
{
    return m_popover;
}
