#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskOwnership.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/Assignment/AssignPopover.h>
#include <TarvoZezuzoz/Components/CapsuleBadge.h>
#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/TaskParts/TaskOwner.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/ChangeStream.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

// The owner -----------------------------------------------------------------------------------------

OwnerMenu::OwnerMenu(AppState& state, std::string taskID, Options options, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID)), m_options(options), m_row(new QHBoxLayout(this)),
      m_plain(new ThemedLabel(QString(), Theme::text, font(), this)), m_button(new QPushButton(this))
{
    setObjectName(QStringLiteral("ownerMenu"));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(options.spacing);
    m_plain->setObjectName(QStringLiteral("ownerMenu.label"));
    m_plain->setTextFormat(Qt::PlainText);
    m_button->setObjectName(QStringLiteral("ownerMenu.button"));
    m_button->setFlat(true);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setToolTip(QStringLiteral("Change who owns it"));
    m_button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    Theme::setStyleSheet(*m_button, QStringLiteral("QPushButton { border: none; padding: 0; background: transparent; }"));
    m_row->addWidget(m_plain);
    m_row->addWidget(m_button);
    m_row->addStretch(1);
    connect(m_button, &QPushButton::clicked, this, &OwnerMenu::pick);
    // Sample tasks change through the state's own signal, a factory's tasks through the change stream.
    connect(&state.taskSource(), &TaskSource::tasksChanged, this, &OwnerMenu::scheduleRefresh);
    connect(&state.taskSource().changes(), &ChangeStream::tasksChanged, this, &OwnerMenu::scheduleRefresh);
    connect(&state.popovers(), &TaskPopovers::changed, this, &OwnerMenu::follow);
    tintButton();
    refresh();
    follow();
}

void OwnerMenu::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        tintButton();
}

// Only the button's text role is its own, so the scheme keeps coming from the parents.
void OwnerMenu::tintButton()
{
    QPalette shades = m_button->palette();
    shades.setColor(QPalette::ButtonText, Theme::text.in(schemeOf(palette())));
    m_button->setPalette(shades);
}

OwnerMenu::~OwnerMenu()
{
    if (m_picker)
        disconnect(m_picker, nullptr, this, nullptr);
}

void OwnerMenu::scheduleRefresh()
{
    m_refreshCall.schedule();
}

QString OwnerMenu::label() const
{
    return isButton() ? m_button->text() : m_plain->text();
}

bool OwnerMenu::isButton() const
{
    return !m_button->isHidden();
}

void OwnerMenu::showContent(bool shown)
{
    if (std::exchange(m_hasContent, shown) != shown)
        setVisible(shown);
}

void OwnerMenu::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    showContent(task != nullptr);
    if (!task)
        return;
    const Agent me = m_state.taskSource().me();
    const bool ownerIsMe = isSameMember(task->owner, me);
    // Asked only for the person's own task: anyone may take over someone else's open task.
    const bool plain = TaskOwner::isPlain(task->state, ownerIsMe, !ownerIsMe || m_state.operations().canReassign(m_taskID));
    const QString text = QString::fromStdString(TaskOwner::label(task->owner, me));
    m_plain->setText(text);
    m_button->setText(text);
    m_plain->setVisible(plain);
    m_button->setVisible(!plain);
    rebuildAvatar(task->owner);
}

void OwnerMenu::rebuildAvatar(const Agent& owner)
{
    if (!m_options.showAvatar || (m_avatar && m_avatar->agent() == owner))
        return;
    delete m_avatar;
    m_avatar = new AgentAvatar(owner, m_options.avatarSize, false, false, this);
    m_avatar->setObjectName(QStringLiteral("ownerMenu.avatar"));
    m_row->insertWidget(0, m_avatar);
    m_avatar->show();
}

// The state asks for this task's assignment: the list opens without a press.
void OwnerMenu::follow()
{
    if (m_options.demoAnchor && !m_picker && isButton() && m_state.popovers().assigningTask() == m_taskID)
        openPicker();
}

void OwnerMenu::pick()
{
    if (!isButton() || m_picker)
        return;
    openPicker();
}

void OwnerMenu::openPicker()
{
    if (!m_state.taskSource().task(m_taskID))
        return;
    m_picker = new AssignPopover(m_state, m_taskID, this);
    m_picker->setObjectName(QStringLiteral("ownerMenu.picker"));
    m_picker->setAttribute(Qt::WA_DeleteOnClose);
    Theme::followPalette(*m_picker, *this);
    connect(m_picker, &FilterPopover::closed, this, &OwnerMenu::pickerClosed);
    HeadlessAnchor::follow(*m_picker, *m_button);
    m_picker->showUnder(QRect(m_button->mapToGlobal(QPoint(0, 0)), m_button->size()));
}

void OwnerMenu::pickerClosed()
{
    m_picker = nullptr;
    if (m_state.popovers().assigningTask() == m_taskID)
        m_state.popovers().setAssigningTask(std::nullopt);
}

// The ownership line ------------------------------------------------------------------------------------

TaskOwnership::TaskOwnership(AppState& state, std::string taskID, int avatarSize, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(taskID), m_avatarSize(avatarSize), m_row(new QHBoxLayout(this)),
      m_owner(new OwnerMenu(state, taskID, {avatarSize, true, 8, true}, this)), m_arrow(new ThemedLabel(QStringLiteral("\u2192"), Theme::textFaint, Theme::font(9, QFont::DemiBold), this)),
      m_agentName(new ThemedLabel(QString(), Theme::textMuted, Theme::font(12), this))
{
    setObjectName(QStringLiteral("taskOwnership"));
    setFont(Theme::font(12));
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(8);
    m_row->addWidget(m_owner);
    m_arrow->setObjectName(QStringLiteral("taskOwnership.arrow"));
    m_row->addWidget(m_arrow);
    m_agentName->setObjectName(QStringLiteral("taskOwnership.agent"));
    m_agentName->setTextFormat(Qt::PlainText);
    m_row->addWidget(m_agentName);
    m_row->addStretch(1);
    connect(&state.taskSource(), &TaskSource::tasksChanged, this, [this] { m_refreshCall.schedule(); });
    connect(&state.taskSource().changes(), &ChangeStream::tasksChanged, this, [this] { m_refreshCall.schedule(); });
    refresh();
}

QString TaskOwnership::agentName() const
{
    return m_agentName->isHidden() ? QString() : m_agentName->text();
}

void TaskOwnership::showContent(bool shown)
{
    if (std::exchange(m_hasContent, shown) != shown)
        setVisible(shown);
}

void TaskOwnership::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    showContent(task != nullptr);
    if (!task)
        return;
    if (!m_badge || m_badge->style().text != stateBadgeStyle(task->state).text) {
        delete m_badge;
        m_badge = new StateBadge(task->state, this);
        m_row->insertWidget(0, m_badge);
        m_badge->show();
    }
    showAgent(task->agent);
}

void TaskOwnership::showAgent(const std::optional<Agent>& agent)
{
    m_arrow->setVisible(agent.has_value());
    m_agentName->setVisible(agent.has_value());
    if (!agent) {
        delete m_agentAvatar;
        m_agentAvatar = nullptr;
        return;
    }
    m_agentName->setText(QString::fromStdString(agent->name));
    if (m_agentAvatar && m_agentAvatar->agent() == *agent)
        return;
    delete m_agentAvatar;
    m_agentAvatar = new AgentAvatar(*agent, m_avatarSize, false, false, this);
    m_agentAvatar->setObjectName(QStringLiteral("taskOwnership.agentAvatar"));
    m_row->insertWidget(m_row->indexOf(m_agentName), m_agentAvatar);
    m_agentAvatar->show();
}
