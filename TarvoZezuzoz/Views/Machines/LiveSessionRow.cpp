#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Machines/LiveSessionRow.h>

#include <TarvoZezuzoz/Components/AgentMark.h>
#include <TarvoZezuzoz/Components/EqualDigitsLabel.h>
#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Machines/MachineSectionRules.h>
#include <TarvoZezuzoz/Models/Sessions/LiveSessionRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/ShownAges.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/HoverCards/TaskIDHover.h>
#include <TarvoZezuzoz/Views/Machines/MachineSessionParts.h>
#include <TarvoZezuzoz/Views/Sessions/LiveSessionParts.h>
#include <TarvoZezuzoz/Views/Sessions/SessionSharePopover.h>

#include <QDir>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using namespace SymbolLiterals;

namespace {

// The task chip keeps its clicks and its (empty) help to itself: clicking it never opens the session.
class SessionTaskChip final : public MachineFill {
public:
    explicit SessionTaskChip(QWidget* parent)
        : MachineFill(MachineFill::Look{.fill = Theme::State::building, .fillOpacity = 0.12, .radius = 4}, parent)
    {
        setFixedHeight(17);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

protected:
    bool event(QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ToolTip:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            event->accept();
            return true;
        default:
            return MachineFill::event(event);
        }
    }
};

QString sessionRowText(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

LiveSessionRow::LiveSessionRow(AppState& state, std::string machineID, std::string sessionID, QWidget* parent)
    : MachineCardSection(state, std::move(machineID), parent), m_sessionID(std::move(sessionID))
{
    setObjectName(QStringLiteral("liveSessionRow.") + QString::fromStdString(m_sessionID));
    setAttribute(Qt::WA_Hover);
    buildLayout();
    connect(&factory(), &ZezuzozRecords::factoryTasksChanged, this, &LiveSessionRow::scheduleRefresh);
    m_ages = new ShownAges(
        state.clock(), state.factory(), [this] { scheduleRefresh(); }, this);
    refresh();
}

SessionSharePopover* LiveSessionRow::sharePopover() const
{
    return m_sharePopover;
}

LiveSessionRow::~LiveSessionRow()
{
    delete m_sharePopover.data();
}

LiveSessionRowRules::Headline LiveSessionRow::headline(const ZezuzozTask* task, const Wire::LiveSession& live)
{
    return LiveSessionRowRules::headline(task, live);
}

void LiveSessionRow::buildLayout()
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(11, 8, 11, 8);
    row->setSpacing(10);
    m_dot = new SessionStatusDot(this);
    m_dot->setObjectName(QStringLiteral("liveSessionRow.dot"));
    row->addWidget(m_dot);

    auto* lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    auto* titleLine = new QHBoxLayout;
    titleLine->setContentsMargins(0, 0, 0, 0);
    titleLine->setSpacing(6);
    m_chip = new SessionTaskChip(this);
    m_chip->setObjectName(QStringLiteral("liveSessionRow.task"));
    auto* chipRow = new QHBoxLayout(m_chip);
    chipRow->setContentsMargins(5, 0, 5, 0);
    m_chipText = ThemedLabel::line(QString(), Theme::State::building, Theme::monospacedFont(11, QFont::DemiBold), m_chip,
                                   QStringLiteral("liveSessionRow.taskID"));
    chipRow->addWidget(m_chipText);
    titleLine->addWidget(m_chip);
    m_title = ThemedLabel::elided(QString(), Theme::text, Theme::font(13, QFont::Medium), this, QStringLiteral("liveSessionRow.title"));
    titleLine->addWidget(m_title, 1);
    m_titleIcon = new AgentIcon("shell", 13, Theme::textMuted, this);
    titleLine->addWidget(m_titleIcon);
    m_agentTitle = ThemedLabel::line(QString(), Theme::text, Theme::font(12.5, QFont::Medium), this, QStringLiteral("liveSessionRow.agentTitle"));
    titleLine->addWidget(m_agentTitle);
    m_folder = new StartElidedText(Theme::textMuted, Theme::monospacedFont(11.5), this);
    m_folder->setObjectName(QStringLiteral("liveSessionRow.folder"));
    titleLine->addWidget(m_folder, 1);
    m_badge = new MachineFill(MachineFill::Look{.fill = Theme::accent, .fillOpacity = 0.12, .radius = std::nullopt}, this);
    m_badge->setObjectName(QStringLiteral("liveSessionRow.shared"));
    m_badge->setFixedHeight(17);
    auto* badgeRow = new QHBoxLayout(m_badge);
    badgeRow->setContentsMargins(6, 0, 6, 0);
    m_badgeText = ThemedLabel::line(QString(), Theme::accent, Theme::font(10.5, QFont::Medium), m_badge, QStringLiteral("liveSessionRow.sharedText"));
    badgeRow->addWidget(m_badgeText);
    titleLine->addWidget(m_badge);
    lines->addLayout(titleLine);

    auto* detailLine = new QHBoxLayout;
    detailLine->setContentsMargins(0, 0, 0, 0);
    detailLine->setSpacing(5);
    m_detailIcon = new AgentIcon("shell", 11, Theme::textFaint, this);
    detailLine->addWidget(m_detailIcon);
    m_detailAgent = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(11.5, QFont::Medium), this,
                                      QStringLiteral("liveSessionRow.detailAgent"));
    detailLine->addWidget(m_detailAgent);
    m_detailDot = ThemedLabel::line(QString(), Theme::textFaint, Theme::font(11.5), this, QStringLiteral("liveSessionRow.detailDot"));
    m_detailDot->setText(QStringLiteral("\u00B7"));
    detailLine->addWidget(m_detailDot);
    m_detail = ThemedLabel::elided(QString(), Theme::textMuted, Theme::font(11.5), this, QStringLiteral("liveSessionRow.detail"));
    detailLine->addWidget(m_detail, 1);
    lines->addLayout(detailLine);
    row->addLayout(lines, 1);

    row->addSpacing(6);
    // The age counts up as the row stays on screen: equal digits keep the row from shifting.
    m_age = new EqualDigitsLabel(Theme::textFaint, Theme::font(11), this);
    m_age->setObjectName(QStringLiteral("liveSessionRow.age"));
    row->addWidget(m_age);
    m_share = new LiveSessionControl("person.2"_symbol, QString(),
                                     LiveSessionControl::Look{.foreground = Theme::textMuted, .fill = Theme::fill, .fillOpacity = 0},
                                     Theme::font(11), this);
    m_share->setObjectName(QStringLiteral("liveSessionRow.share"));
    m_share->setFixedSize(22, 22);
    connect(m_share, &QAbstractButton::clicked, this, &LiveSessionRow::openSharing);
    row->addWidget(m_share);
    m_end = new SymbolView("chevron.right"_symbol, Theme::textFaint, 10, this);
    m_end->setObjectName(QStringLiteral("liveSessionRow.end"));
    row->addWidget(m_end);
}

const Wire::LiveSession* LiveSessionRow::live(const Wire::Machine& machine) const
{
    const auto found = std::find_if(machine.sessions.begin(), machine.sessions.end(),
                                    [&](const Wire::LiveSession& live) { return live.session.id == m_sessionID; });
    return found == machine.sessions.end() ? nullptr : &*found;
}

const ZezuzozTask* LiveSessionRow::task(const Wire::LiveSession& live) const
{
    if (!live.session.taskId)
        return nullptr;
    const auto& tasks = state().taskSource().tasks();
    const auto found = std::find_if(tasks.begin(), tasks.end(),
                                    [&](const ZezuzozTask& task) { return task.id == *live.session.taskId; });
    return found == tasks.end() ? nullptr : &*found;
}

void LiveSessionRow::refresh()
{
    const Wire::Machine* shown = machine();
    const Wire::LiveSession* session = shown ? live(*shown) : nullptr;
    if (!session) {
        m_openable = false;
        if (m_sharePopover)
            m_sharePopover->close();
        hide();
        return;
    }
    const auto access = MachineSectionRules::sessionAccess(factory().signedInMember(), *shown, *session);
    const ZezuzozTask* found = task(*session);
    const auto lines = headline(found, *session);
    const auto state = LiveSessionRowRules::state(*session);
    m_openable = access.openable;
    m_dot->setStatus(ThemeColor::of(LiveSessionRowRules::statusColor(state)), LiveSessionRowRules::hasHalo(state));
    showTitleLine(*session, found, lines);
    showDetailLine(*session, LiveSessionRowRules::taskTitle(found).has_value(), lines);
    m_detail->setColor(LiveSessionRowRules::detailWaits(state) ? Theme::State::awaitingApproval : Theme::textMuted);
    const LiveAdapter::Ages& ages = m_ages->fresh();
    ages.keep(session->session.startedAt);
    const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(ages.now().time_since_epoch());
    m_age->setText(sessionRowText(LiveSessionRowRules::relative(session->session.startedAt, std::uint64_t(std::max<std::int64_t>(nowMs.count(), 0)))));
    showShare(access.sharedWithMe, LiveSessionRules::canShare(factory().signedInMember(), shown), *session);
    m_end->setSymbol(m_openable ? "chevron.right"_symbol : "lock"_symbol);
    setCursor(m_openable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    const auto tooltip = MachineSectionRules::sessionTooltip(access, *shown, *session, found != nullptr, QDir::homePath().toStdString());
    setToolTip(tooltip ? sessionRowText(*tooltip) : QString());
    if (m_sharePopover)
        m_sharePopover->setSession(*shown, *session);
    setHovering(m_hovering);
    show();
}

void LiveSessionRow::showTitleLine(const Wire::LiveSession& live, const ZezuzozTask* task,
                                   const LiveSessionRowRules::Headline& lines)
{
    const bool hasTitle = LiveSessionRowRules::taskTitle(task).has_value();
    m_chip->setVisible(live.session.taskId.has_value());
    if (live.session.taskId && m_chipText->text() != sessionRowText(*live.session.taskId)) {
        m_chipText->setText(sessionRowText(*live.session.taskId));
        delete m_taskHover.data();
        m_taskHover = TaskIDHover::attach(m_chip, state(), *live.session.taskId);
    }
    m_title->setVisible(hasTitle);
    m_title->setText(hasTitle ? sessionRowText(lines.title) : QString());
    m_titleIcon->setVisible(!hasTitle);
    m_agentTitle->setVisible(!hasTitle);
    m_folder->setVisible(!hasTitle);
    m_titleIcon->setAgent(live.session.agent);
    m_agentTitle->setText(hasTitle ? QString() : sessionRowText(lines.title));
    m_folder->setText(sessionRowText(LiveSessionRules::homeAbbreviated(live.session.cwd, QDir::homePath().toStdString())));
}

void LiveSessionRow::showDetailLine(const Wire::LiveSession& live, bool hasTitle, const LiveSessionRowRules::Headline& lines)
{
    m_detailIcon->setVisible(hasTitle);
    m_detailAgent->setVisible(hasTitle);
    m_detailDot->setVisible(hasTitle);
    m_detailIcon->setAgent(live.session.agent);
    m_detailAgent->setText(sessionRowText(agentTitle(live.session.agent)));
    m_detail->setText(sessionRowText(lines.detail));
}

void LiveSessionRow::showShare(const std::optional<Wire::SessionShare>& sharedWithMe, bool canShare,
                               const Wire::LiveSession& live)
{
    m_badge->setVisible(sharedWithMe.has_value());
    if (sharedWithMe) {
        m_badgeText->setText(sessionRowText(LiveSessionRowRules::shareBadge(*sharedWithMe)));
        m_badge->setToolTip(sessionRowText(LiveSessionRowRules::shareBadgeTooltip(*sharedWithMe)));
    }
    m_share->setVisible(canShare);
    m_share->setToolTip(sessionRowText(LiveSessionRules::shareHelp(live.shares)));
    m_share->setLook(LiveSessionControl::Look{.foreground = live.shares && !live.shares->empty() ? Theme::accent : Theme::textMuted,
                                              .fill = Theme::fill,
                                              .fillOpacity = 0});
    if (!canShare && m_sharePopover)
        m_sharePopover->close();
}

void LiveSessionRow::open()
{
    if (!m_openable || isHidden())
        return;
    state().openLiveSession(machineID(), m_sessionID);
}

void LiveSessionRow::openSharing()
{
    const Wire::Machine* shown = machine();
    const Wire::LiveSession* session = shown ? live(*shown) : nullptr;
    if (!session || !LiveSessionRules::canShare(factory().signedInMember(), shown))
        return;
    if (m_sharePopover) {
        m_sharePopover->close();
        return;
    }
    auto* popover = new SessionSharePopover(state(), *shown, *session, m_share);
    popover->setWindowFlags(Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    m_sharePopover = popover;
    HeadlessAnchor::follow(*popover, *m_share);
    popover->adjustSize();
    popover->move(m_share->mapToGlobal(QPoint(m_share->width() - popover->width(), m_share->height() + 4)));
    popover->show();
}

void LiveSessionRow::enterEvent(QEnterEvent* event)
{
    setHovering(true);
    MachineCardSection::enterEvent(event);
}

void LiveSessionRow::leaveEvent(QEvent* event)
{
    setHovering(false);
    MachineCardSection::leaveEvent(event);
}

void LiveSessionRow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void LiveSessionRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
    event->accept();
}

void LiveSessionRow::setHovering(bool hovering)
{
    m_hovering = hovering;
    m_end->setColor(m_openable && m_hovering ? Theme::text : Theme::textFaint);
    update();
}

void LiveSessionRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush((m_openable && m_hovering ? Theme::fillSelected : Theme::fillSubtle).in(*this));
    painter.drawRoundedRect(QRectF(rect()), 9, 9);
}
