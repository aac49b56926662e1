#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Sessions/TaskLiveTerminal.h>

#include <TarvoZezuzoz/Components/Avatar/AgentAvatar.h>
#include <TarvoZezuzoz/Components/AgentMark.h>
#include <TarvoZezuzoz/Components/Terminal/Term.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/ZezuzozClientLink.h>
#include <TarvoZezuzoz/Models/Sessions/LiveSessionRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Sessions/LiveSessionParts.h>
#include <TarvoZezuzoz/Views/Sessions/LiveTerminal.h>
#include <TarvoZezuzoz/Views/Sessions/NativeSessionView.h>
#include <TarvoZezuzoz/Views/Sessions/NativeTerminalToggle.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace TaskLiveParts {

QString utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QHBoxLayout* row(QWidget* owner, int spacing, int sidePadding)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(sidePadding, 0, sidePadding, 0);
    layout->setSpacing(spacing);
    return layout;
}

QString lowercased(const std::string& text)
{
    return utf8(text).toLower();
}

// The panel's rounded outline drawn over its contents: the corners outside the curve take the
// window's colour and the edge a thin stroke, so the contents look clipped to the rounded shape.
class Frame final : public QWidget {
public:
    explicit Frame(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath outside;
        outside.addRect(rect());
        QPainterPath rounded;
        rounded.addRoundedRect(box, TaskLiveTerminal::cornerRadius, TaskLiveTerminal::cornerRadius);
        painter.fillPath(outside.subtracted(rounded), palette().window());
        painter.setPen(QPen(Theme::stroke.in(*this), 1));
        painter.drawPath(rounded);
    }
};

} // namespace TaskLiveParts

using namespace TaskLiveParts;

TaskLiveTerminal::TaskLiveTerminal(AppState& state, std::string taskID, ZezuzozTask::Worker worker, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID)), m_worker(std::move(worker)),
      m_mode(state.preferences().sessionViewMode())
{
    setObjectName(QStringLiteral("taskLiveTerminal"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    column->addWidget(makeBody(), 1);
    column->addWidget(makeFooter());
    m_frame = new Frame(this);
    m_frame->setObjectName(QStringLiteral("taskLiveFrame"));
    connect(&m_state.preferences(), &Preferences::sessionViewModeChanged, this, &TaskLiveTerminal::setMode);
    connect(&m_state.factory(), &ZezuzozRecords::machinesChanged, this, &TaskLiveTerminal::scheduleRefresh);
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, [this](const ListChanges& changes) {
        const auto names = [this](const std::vector<std::string>& ids) { return std::ranges::find(ids, m_taskID) != ids.end(); };
        if (changes.reset || names(changes.updated) || names(changes.added) || names(changes.removed))
            scheduleRefresh();
    });
    refresh();
}

TaskLiveTerminal::~TaskLiveTerminal() = default;

QWidget* TaskLiveTerminal::makeHeader()
{
    auto* header = new LiveSessionBand(Theme::cardBG);
    header->setObjectName(QStringLiteral("taskLiveHeader"));
    header->setFixedHeight(38);
    auto* layout = row(header, 8, 12);
    layout->setAlignment(Qt::AlignVCenter);
    m_avatar = new AgentAvatar(LiveAdapter::role(m_worker.role), 18, true, false);
    layout->addWidget(m_avatar);
    m_name = new ThemedLabel(QString(), Theme::text, Theme::font(12.5, QFont::DemiBold));
    m_name->setObjectName(QStringLiteral("taskLiveName"));
    layout->addWidget(m_name);
    m_agentIcon = new AgentIcon(m_worker.agent, 12, Theme::textMuted);
    m_agentIcon->setObjectName(QStringLiteral("taskLiveAgentIcon"));
    layout->addWidget(m_agentIcon);
    m_machineLine = new ThemedLabel(QString(), Theme::textMuted, Theme::font(12));
    m_machineLine->setObjectName(QStringLiteral("taskLiveMachineLine"));
    layout->addWidget(m_machineLine);

    m_activity = new QWidget;
    m_activity->setObjectName(QStringLiteral("taskLiveActivity"));
    auto* chip = row(m_activity, 4, 0);
    m_activityDot = new LiveSessionDot(Theme::State::drafting);
    chip->addWidget(m_activityDot);
    m_activityText = new ThemedLabel(QString(), Theme::State::drafting, Theme::font(11, QFont::Medium));
    m_activityText->setObjectName(QStringLiteral("taskLiveActivityText"));
    chip->addWidget(m_activityText);
    layout->addWidget(m_activity);
    layout->addStretch(1);

    m_liveLog = ThemedLabel::elided(QString(), Theme::textMuted, Theme::font(11.5), nullptr, QStringLiteral("taskLiveLog"));
    m_liveLog->setMaximumWidth(liveLogWidth);
    m_liveLog->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_liveLog);

    m_toggle = new NativeTerminalToggle(m_mode, &m_state);
    connect(m_toggle, &NativeTerminalToggle::modeChosen, this, &TaskLiveTerminal::setMode);
    layout->addWidget(m_toggle);
    return header;
}

QWidget* TaskLiveTerminal::makeBody()
{
    auto* body = new LiveSessionBand(fixedColor(Term::bg));
    body->setObjectName(QStringLiteral("taskLiveBody"));
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto* host = new QWidget;
    m_sessionSlot = new QVBoxLayout(host);
    m_sessionSlot->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(host, 0, 0);
    grid->addWidget(makeNotice(), 0, 0, Qt::AlignBottom | Qt::AlignHCenter);
    return body;
}

QWidget* TaskLiveTerminal::makeNotice()
{
    const TerminalNotice notice = makeTerminalNotice({14, 15, 30, 6, 12, Theme::text, 12}, QStringLiteral("taskLiveNotice"));
    m_notice = notice.notice;
    m_noticeText = notice.text;
    connect(notice.retry, &QAbstractButton::clicked, this, [this] {
        if (m_terminal)
            m_terminal->link().retry();
    });
    return m_notice;
}

QWidget* TaskLiveTerminal::makeFooter()
{
    const TerminalStatusBar footer = makeTerminalStatusBar(QStringLiteral("taskLiveFooter"), QStringLiteral("taskLiveBadge"), QStringLiteral("taskLiveIdLine"));
    m_idLine = footer.line;
    m_status = new ThemedLabel(QString(), terminalBarGrey(), Theme::font(11));
    m_status->setObjectName(QStringLiteral("taskLiveStatus"));
    footer.row->addWidget(m_status);
    return footer.bar;
}

void TaskLiveTerminal::setMode(SessionViewMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_state.preferences().setSessionViewMode(mode);
    m_toggle->setMode(mode);
    holdEvents(isVisible() && mode == SessionViewMode::native);
    refreshBody();
    refreshLink();
}

void TaskLiveTerminal::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    holdEvents(m_mode == SessionViewMode::native);
}

void TaskLiveTerminal::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    holdEvents(false);
}

void TaskLiveTerminal::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_frame->setGeometry(rect());
    m_frame->raise();
}

void TaskLiveTerminal::holdEvents(bool hold)
{
    if (hold)
        m_state.factory().holdEvents(m_eventHold, m_worker.machine, m_worker.session);
    else
        m_eventHold.release();
}

void TaskLiveTerminal::scheduleRefresh()
{
    m_refreshCall.schedule();
}

void TaskLiveTerminal::setVisible(bool visible)
{
    m_hiddenForNoTask = visible && !m_state.taskSource().task(m_taskID);
    QWidget::setVisible(visible && !m_hiddenForNoTask);
}

void TaskLiveTerminal::refresh()
{
    const bool known = m_state.taskSource().task(m_taskID) != nullptr;
    if (known ? m_hiddenForNoTask : !isHidden())
        setVisible(true);
    followWorker();
    refreshHeader();
    refreshBody();
    refreshLink();
}

// The panel belongs to one session: when the task's worker moves to another, the old session's
// hold is given back and everything starts over for the new one.
void TaskLiveTerminal::followWorker()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (!task || !task->worker || *task->worker == m_worker)
        return;
    const bool sameSession = task->worker->machine == m_worker.machine && task->worker->session == m_worker.session;
    m_worker = *task->worker;
    if (!sameSession) {
        delete m_terminal;
        m_terminal = nullptr;
        delete m_chat;
        m_chat = nullptr;
        m_link = TerminalLink::State::connecting();
    }
    if (m_eventHold.held())
        holdEvents(true);
    m_avatar->deleteLater();
    auto* avatar = new AgentAvatar(LiveAdapter::role(m_worker.role), 18, true, false);
    delete m_name->parentWidget()->layout()->replaceWidget(m_avatar, avatar);
    m_avatar = avatar;
    m_agentIcon->setAgent(m_worker.agent);
}

void TaskLiveTerminal::refreshHeader()
{
    m_name->setText(utf8(LiveAdapter::role(m_worker.role).name));
    const std::vector<Wire::Machine>& machines = m_state.factory().feed().machines();
    const auto found = std::ranges::find_if(machines, [&](const Wire::Machine& each) { return each.id == m_worker.machine; });
    const std::string& machineName = found != machines.end() ? found->name : m_worker.machine;
    m_machineLine->setText(utf8(agentTitle(m_worker.agent)) + tr(" on ") + utf8(machineName));

    const std::optional<Wire::Activity> activity = Wire::Machine::activity(m_worker.machine, m_worker.session, machines);
    m_activity->setVisible(activity.has_value());
    if (activity) {
        const LiveSessionRules::Tinted chip = found != machines.end() && !found->online ? LiveSessionRules::offlineSession(machineName).chip
                                                                                        : LiveSessionRules::activityPill(activity->state);
        m_activityText->setText(utf8(chip.text));
        m_activityText->setColor(ThemeColor::of(chip.color));
        m_activityDot->setColor(ThemeColor::of(chip.color));
    }
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    const bool hasLog = task && task->liveLog;
    m_liveLog->setVisible(hasLog);
    m_liveLog->setText(hasLog ? utf8(*task->liveLog) : QString());
    m_liveLog->setToolTip(m_liveLog->text());
    m_idLine->setText(lowercased(m_taskID) + tr(" \u00B7 ") + utf8(m_worker.role));
}

void TaskLiveTerminal::refreshBody()
{
    if (m_mode == SessionViewMode::terminal)
        showTerminal();
    else
        showChat();
}

void TaskLiveTerminal::showTerminal()
{
    delete m_chat;
    m_chat = nullptr;
    if (m_terminal)
        return;
    ZezuzozRecords& factory = m_state.factory();
    if (!factory.isSignedIn()) {
        setLink(TerminalLink::State::closed(tr(TerminalLink::notSignedIn.data())));
        return;
    }
    m_terminal = new LiveTerminal(LiveTerminal::requestFor(factory.link(), m_worker.machine, m_worker.session),
                                  LiveTerminal::Services{factory.link().transport(), m_state.clock()}, false);
    m_terminal->setObjectName(QStringLiteral("taskLiveTerminalView"));
    m_terminal->setContentsMargins(12, 8, 0, 0);
    m_terminal->view().setLinkOpener([this](const QUrl& url) { m_state.operations().openInBrowser(url); });
    connect(m_terminal, &LiveTerminal::stateChanged, this, &TaskLiveTerminal::setLink);
    m_sessionSlot->addWidget(m_terminal);
    m_link = m_terminal->state();
}

void TaskLiveTerminal::showChat()
{
    delete m_terminal;
    m_terminal = nullptr;
    if (m_chat)
        return;
    m_chat = new NativeSessionView(m_state, m_worker.machine, m_worker.session, m_worker.agent, false);
    m_chat->setObjectName(QStringLiteral("taskLiveChat"));
    connect(m_chat, &NativeSessionView::switchToTerminal, this, [this] { setMode(SessionViewMode::terminal); });
    m_sessionSlot->addWidget(m_chat);
}

void TaskLiveTerminal::refreshLink()
{
    using Kind = TerminalLink::State::Kind;
    const Kind kind = m_link.kind();
    m_status->setText(kind == Kind::live     ? tr("Attached \u00B7 type to steer it directly")
                      : kind == Kind::closed ? tr("Detached")
                                             : tr("Attaching\u2026"));
    m_noticeText->setText(m_link.text());
    // The factory may keep the terminal's socket open while the machine's runner is gone: the
    // machine's own state says whether anything typed can reach the agent.
    const std::optional<std::string> offline = offlineMachine();
    if (offline) {
        const LiveSessionRules::OfflineSession said = LiveSessionRules::offlineSession(*offline);
        m_status->setText(utf8(said.status));
        m_noticeText->setText(utf8(said.notice));
    }
    // Trying the socket again does not bring a runner back.
    if (auto* retry = m_notice->findChild<QWidget*>(QStringLiteral("taskLiveNoticeRetry")))
        retry->setVisible(kind == Kind::closed);
    m_notice->setVisible(kind == Kind::closed || offline);
    if (kind == Kind::closed || offline)
        m_notice->raise();
}

std::optional<std::string> TaskLiveTerminal::offlineMachine() const
{
    const std::vector<Wire::Machine>& machines = m_state.factory().feed().machines();
    const auto found = std::ranges::find_if(machines, [&](const Wire::Machine& each) { return each.id == m_worker.machine; });
    if (found == machines.end() || found->online)
        return std::nullopt;
    return found->name;
}

void TaskLiveTerminal::setLink(const TerminalLink::State& state)
{
    if (state == m_link)
        return;
    m_link = state;
    refreshLink();
}
