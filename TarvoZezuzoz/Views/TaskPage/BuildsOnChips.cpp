#include "StageTrack.h"

#include <TarvoZezuzoz/Components/Assignment/BuildsOnPopover.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskInfoCardsSupport.h>

#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/TaskPage/StageTrackRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace BuildsOnParts {

ThemeColor toneColor(DependencyChipLook::Tone tone)
{
    switch (tone) {
    case DependencyChipLook::Tone::done: return Theme::State::merged;
    case DependencyChipLook::Tone::cancelled: return Theme::State::cancelled;
    case DependencyChipLook::Tone::open: return Theme::accent;
    }
    return Theme::accent;
}

// A rounded chip of one dependency: its id opens it, its cross (when shown) takes it off.
class DependencyChip final : public QWidget {
public:
    DependencyChip(const std::string& id, const DependencyChipLook& look, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("dependency"));
        setFixedHeight(20);
        setToolTip(QString::fromStdString(look.help));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(6, 0, 6, 0);
        row->setSpacing(3);
        QFont font = Theme::font(12, QFont::Medium);
        font.setFamily(QStringLiteral("monospace"));
        font.setStyleHint(QFont::Monospace);
        font.setStrikeOut(look.tone == DependencyChipLook::Tone::cancelled);
        m_id = new ThemedLabel(QString::fromStdString(id), toneColor(look.tone), font, this);
        m_id->setObjectName(QStringLiteral("dependency.id"));
        m_id->setCursor(Qt::PointingHandCursor);
        row->addWidget(m_id);
    }

    void addRemove(const QString& help, std::function<void()> remove)
    {
        auto* cross = new QToolButton(this);
        cross->setObjectName(QStringLiteral("dependency.remove"));
        cross->setAutoRaise(true);
        cross->setIcon(Icons::icon("xmark"_symbol, Theme::textMuted, 8));
        cross->setIconSize(QSize(8, 8));
        cross->setToolTip(help);
        cross->setCursor(Qt::PointingHandCursor);
        Theme::setStyleSheet(*cross, QStringLiteral("QToolButton { border: none; padding: 0; }"));
        connect(cross, &QToolButton::clicked, this, std::move(remove));
        layout()->addWidget(cross);
    }

    void onOpen(std::function<void()> open) { m_open = std::move(open); }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && m_open && m_id->geometry().contains(event->position().toPoint()))
            m_open();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 5, 5);
        painter.fillPath(shape, Theme::fill.in(*this));
    }

private:
    ThemedLabel* m_id = nullptr;
    std::function<void()> m_open;
};

} // namespace BuildsOnParts

BuildsOnChips::BuildsOnChips(AppState& state, std::string taskID, bool editable, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID)), m_editable(editable)
{
    setObjectName(QStringLiteral("BuildsOnChips"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    const auto later = TaskCardsSupport::coalesced(this, [this] { refresh(); });
    // Whether a dependency ended, or appeared, changes how its chip looks: follow every task.
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, later);
    connect(&m_state.popovers(), &TaskPopovers::changed, this, &BuildsOnChips::followLinkingTask);
    refresh();
    followLinkingTask();
}

BuildsOnChips::~BuildsOnChips() = default;

void BuildsOnChips::setEditable(bool editable)
{
    if (editable == m_editable)
        return;
    m_editable = editable;
    refresh();
    emit editableChanged(editable);
}

bool BuildsOnChips::pickerOpen() const
{
    return m_picker && m_picker->isVisible();
}

void BuildsOnChips::setAdding(bool adding)
{
    m_adding = adding;
    if (adding)
        openPicker();
    else if (m_picker)
        m_picker->close();
}

void BuildsOnChips::refresh()
{
    TaskCardsSupport::clearLayout(layout());
    m_addButton = nullptr;
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    TaskCardsSupport::showWhileTaskExists(*this, task != nullptr);
    if (!task)
        return;
    std::vector<std::string> ids;
    for (const auto& entry : buildsOnEntries(task->after, m_editable))
        ids.push_back(entry.index ? task->after[*entry.index] : std::string());
    const std::size_t dependencies = task->after.size();
    m_content = new FlowChips(
        ids,
        [this, dependencies](std::size_t index, const std::string& id, QWidget* parent) {
            return index < dependencies ? dependencyChip(index, id, parent) : addButton(parent);
        },
        this);
    layout()->addWidget(m_content);
}

QWidget* BuildsOnChips::dependencyChip(std::size_t, const std::string& id, QWidget* parent)
{
    auto* chip = new BuildsOnParts::DependencyChip(id, dependencyChipLook(id, m_state.taskSource().tasks()), parent);
    chip->onOpen([this, id] { TaskCardsSupport::openTaskSoon(m_state, id); });
    if (m_editable)
        chip->addRemove(tr("Stop waiting on %1").arg(QString::fromStdString(id)), [this, id] {
            if (const ZezuzozTask* task = m_state.taskSource().task(m_taskID))
                m_state.operations().setAfter(m_taskID, withoutDependency(task->after, id));
        });
    return chip;
}

QWidget* BuildsOnChips::addButton(QWidget* parent)
{
    m_addButton = new QToolButton(parent);
    m_addButton->setText(tr("Add\u2026"));
    m_addButton->setObjectName(QStringLiteral("buildsOn.add"));
    m_addButton->setAutoRaise(true);
    m_addButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_addButton->setFont(Theme::font(12));
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setToolTip(tr("Wait for another task to merge before this one builds"));
    Theme::setColors(*m_addButton, {{QPalette::ButtonText, Theme::textMuted}});
    m_addButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_addButton, &QToolButton::clicked, this, [this] { setAdding(!m_adding); });
    return m_addButton;
}

void BuildsOnChips::followLinkingTask()
{
    if (m_state.popovers().linkingTask() == m_taskID && !pickerOpen())
        openPicker();
}

void BuildsOnChips::openPicker()
{
    if (pickerOpen() || !m_state.taskSource().task(m_taskID))
        return;
    m_picker = new BuildsOnPopover(m_state, m_taskID, this);
    connect(m_picker, &BuildsOnPopover::closed, this, &BuildsOnChips::pickerClosed);
    QWidget* anchor = m_addButton ? static_cast<QWidget*>(m_addButton) : this;
    m_anchor = anchor;
    m_anchorRect = anchor->rect();
    HeadlessAnchor::record(*anchor, m_anchorRect);
    m_picker->showUnder(QRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size()));
}

void BuildsOnChips::pickerClosed()
{
    m_adding = false;
    if (m_picker)
        m_picker->deleteLater();
    m_picker = nullptr;
    if (m_anchor)
        HeadlessAnchor::clearIfHeld(*m_anchor, m_anchorRect);
    else
        HeadlessAnchor::clear();
    if (m_state.popovers().linkingTask() == m_taskID)
        m_state.popovers().setLinkingTask(std::nullopt);
}
