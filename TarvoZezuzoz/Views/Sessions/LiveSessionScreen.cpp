#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Views/Sessions/LiveSessionScreen.h>

#include <TarvoZezuzoz/Components/AgentMark.h>
#include <TarvoZezuzoz/Components/HeadlessAnchor.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/Terminal/Term.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Live/ZezuzozClientLink.h>
#include <TarvoZezuzoz/Models/HoverCards/DemoClaim.h>
#include <TarvoZezuzoz/Models/ReadingPanelLabels.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/Views/Sessions/LiveSessionParts.h>
#include <TarvoZezuzoz/Views/Sessions/LiveTerminal.h>
#include <TarvoZezuzoz/Views/Sessions/NativeSessionView.h>
#include <TarvoZezuzoz/Views/Sessions/NativeTerminalToggle.h>
#include <TarvoZezuzoz/Views/Sessions/SessionSharePopover.h>

#include <QClipboard>
#include <QDir>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

using namespace SymbolLiterals;
namespace SessionRules = LiveSessionRules;

namespace {

// What lies over an ended session: its own background, the terminal's or the chat-style view's page
// in the scheme shown, thin enough to leave the session at the ended opacity.
ThemeColor endedVeil(SessionViewMode mode)
{
    ThemeColor veil = mode == SessionViewMode::terminal ? fixedColor(Term::bg) : Theme::editorBG;
    veil.light.alpha = veil.dark.alpha = 1 - LiveSessionScreen::endedOpacity;
    return veil;
}

QString utf8Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

ThemeColor faded(ThemeColor color, double opacity)
{
    color.light.alpha *= opacity;
    color.dark.alpha *= opacity;
    return color;
}

ThemeColor themeOf(const ColorPair& pair)
{
    return ThemeColor::of(pair);
}

void castLiveSessionShadow(QWidget* widget, double opacity, double radius, double drop)
{
    auto* shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setColor(QColor(0, 0, 0, int(opacity * 255)));
    shadow->setBlurRadius(radius * 2);
    shadow->setOffset(0, drop);
    widget->setGraphicsEffect(shadow);
}

LiveSessionControl::Look squareControlLook()
{
    return {Theme::textMuted, Theme::fill, 1, std::nullopt};
}

LiveSessionControl::Look killControlLook(bool confirming)
{
    if (confirming)
        return {fixedColor(Qt::white), Theme::State::cancelled, 1, std::nullopt};
    return {Theme::State::cancelled, Theme::State::cancelled, 0.1, std::nullopt};
}

LiveSessionControl::Look shareControlLook(bool shared)
{
    if (shared)
        return {Theme::accent, Theme::accent, 0.12, std::nullopt};
    return {Theme::text, Theme::fill, 1, std::nullopt};
}

Symbol endCauseSymbol(const Wire::EndCause& cause)
{
    return Icons::find(SessionRules::endIcon(cause)).value_or("questionmark"_symbol);
}

} // namespace

LiveSessionScreen::LiveSessionScreen(AppState& state, std::string machineID, std::string sessionID, QWidget* parent)
    : QWidget(parent), m_state(state), m_machineID(std::move(machineID)),
      m_sessionID(std::move(sessionID)),
      m_mode(state.preferences().sessionViewMode())
{
    setObjectName(QStringLiteral("liveSessionScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(0);
    outer->addWidget(makeToolbar());
    outer->addWidget(makeMainArea(), 1);
    outer->addWidget(makeStatusBar());
    for (auto signal : {&ZezuzozRecords::machinesChanged, &ZezuzozRecords::endsChanged, &ZezuzozRecords::meChanged,
             &ZezuzozRecords::factoryChanged})
        connect(&m_state.factory(), signal, this, &LiveSessionScreen::scheduleRefresh);
    connect(&m_state.preferences(), &Preferences::sessionViewModeChanged, this, &LiveSessionScreen::setMode);
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant&, const QVariantMap& details) {
        if (name != QLatin1String(SessionSharePopover::demoOpen))
            return;
        setSharing(true);
        if (m_sharing)
            DemoClaim::take(details);
    });
    m_lastSeen = current() ? std::optional(*current()) : std::nullopt;
    refresh();
}

LiveSessionScreen::~LiveSessionScreen()
{
    delete m_sharePopover.data();
}

QWidget* LiveSessionScreen::makeToolbar()
{
    auto* bar = new LiveSessionBand(Theme::cardBG);
    bar->setObjectName(QStringLiteral("liveToolbar"));
    bar->setFixedHeight(50);
    auto* layout = bareRow(bar, 10);
    layout->setContentsMargins(12, 0, 12, 0);

    auto* back = new LiveSessionControl("chevron.left"_symbol, {}, squareControlLook(), Theme::font(12, QFont::DemiBold));
    back->setObjectName(QStringLiteral("liveBack"));
    back->setToolTip(tr(backHelp));
    connect(back, &QAbstractButton::clicked, this, &LiveSessionScreen::back);
    layout->addWidget(back);
    layout->addWidget(makeTitleBlock(), 1);
    layout->addSpacing(8);

    m_waiting = ThemedLabel::elided(QString(), Theme::State::awaitingApproval, Theme::font(12), nullptr, QStringLiteral("liveWaiting"));
    m_waiting->setMaximumWidth(280);
    m_waiting->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_waiting);

    m_toggle = new NativeTerminalToggle(m_mode, &m_state);
    connect(m_toggle, &NativeTerminalToggle::modeChosen, this, &LiveSessionScreen::setMode);
    layout->addWidget(m_toggle);

    m_copy = new LiveSessionControl("doc.on.doc"_symbol, {}, squareControlLook(), Theme::font(12));
    m_copy->setObjectName(QStringLiteral("liveCopy"));
    connect(m_copy, &QAbstractButton::clicked, this, &LiveSessionScreen::copyAttachCommand);
    layout->addWidget(m_copy);

    m_share = new LiveSessionControl("person.badge.plus"_symbol, tr("Share"), shareControlLook(false), Theme::font(12, QFont::Medium));
    m_share->setObjectName(QStringLiteral("liveShare"));
    connect(m_share, &QAbstractButton::clicked, this, [this] { setSharing(!m_sharing); });
    layout->addWidget(m_share);

    m_kill = new LiveSessionControl(std::nullopt, tr("Kill"), killControlLook(false), Theme::font(12, QFont::Medium));
    m_kill->setObjectName(QStringLiteral("liveKill"));
    m_kill->setToolTip(tr(killHelp));
    connect(m_kill, &QAbstractButton::clicked, this, &LiveSessionScreen::kill);
    layout->addWidget(m_kill);
    return bar;
}

QWidget* LiveSessionScreen::makeTitleBlock()
{
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    column->addStretch(1);

    auto* first = new QWidget;
    auto* firstRow = bareRow(first, 6);
    m_agentIcon = new AgentIcon("shell", 14, Theme::text);
    m_agentIcon->setObjectName(QStringLiteral("liveAgentIcon"));
    firstRow->addWidget(m_agentIcon);
    m_title = new ThemedLabel(QString(), Theme::text, Theme::font(13.5, QFont::DemiBold));
    m_title->setObjectName(QStringLiteral("liveTitle"));
    firstRow->addWidget(m_title);
    m_pill = new QWidget;
    m_pill->setObjectName(QStringLiteral("livePill"));
    auto* pillRow = bareRow(m_pill, 4);
    m_pillDot = new LiveSessionDot(Theme::State::drafting);
    pillRow->addWidget(m_pillDot);
    m_pillText = new ThemedLabel(QString(), Theme::State::drafting, Theme::font(11, QFont::Medium));
    m_pillText->setObjectName(QStringLiteral("livePillText"));
    pillRow->addWidget(m_pillText);
    firstRow->addWidget(m_pill);
    firstRow->addStretch(1);
    column->addWidget(first);

    m_machineLine = ThemedLabel::elided(QString(), Theme::textMuted, Theme::monospacedFont(11.5), nullptr, QStringLiteral("liveMachineLine"));
    column->addWidget(m_machineLine);
    column->addStretch(1);
    return block;
}

QWidget* LiveSessionScreen::makeMainArea()
{
    auto* area = new LiveSessionBand(fixedColor(Term::bg));
    area->setObjectName(QStringLiteral("liveMainArea"));
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_sessionHost = new QWidget;
    m_sessionHost->setObjectName(QStringLiteral("liveSessionHost"));
    m_sessionSlot = new QVBoxLayout(m_sessionHost);
    m_sessionSlot->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_sessionHost, 0, 0);
    // An ended session fades into its own background under a veil of that colour. An opacity
    // effect over the terminal would composite its partial, opaque repaints over stale pixels.
    m_dim = new LiveSessionBand(endedVeil(m_mode));
    m_dim->setObjectName(QStringLiteral("liveSessionDim"));
    m_dim->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dim->hide();
    grid->addWidget(m_dim, 0, 0);
    grid->addWidget(makeBanner(), 0, 0, Qt::AlignBottom);
    grid->addWidget(makeNotice(), 0, 0, Qt::AlignBottom | Qt::AlignHCenter);
    return area;
}

QWidget* LiveSessionScreen::makeBanner()
{
    m_banner = new QWidget;
    m_banner->setObjectName(QStringLiteral("liveEndedBanner"));
    auto* margin = new QVBoxLayout(m_banner);
    margin->setContentsMargins(16, 16, 16, 16);
    auto* card = new LiveSessionBand(Theme::cardBG, 12);
    castLiveSessionShadow(card, 0.3, 16, 6);
    margin->addWidget(card);
    auto* layout = bareRow(card, 12);
    layout->setContentsMargins(14, 14, 14, 14);

    m_bannerDisc = new LiveSessionDot(Theme::State::cancelled);
    m_bannerDisc->setFixedSize(30, 30);
    auto* discLayout = new QVBoxLayout(m_bannerDisc);
    discLayout->setContentsMargins(0, 0, 0, 0);
    m_bannerIcon = new SymbolView("questionmark"_symbol, Theme::State::cancelled, 13);
    m_bannerIcon->setObjectName(QStringLiteral("liveEndedIcon"));
    discLayout->addWidget(m_bannerIcon, 0, Qt::AlignCenter);
    layout->addWidget(m_bannerDisc);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_bannerTitle = new ThemedLabel(QString(), Theme::text, Theme::font(13, QFont::DemiBold));
    m_bannerTitle->setObjectName(QStringLiteral("liveEndedTitle"));
    texts->addWidget(m_bannerTitle);
    m_bannerDetail = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(12), nullptr, QStringLiteral("liveEndedDetail"));
    texts->addWidget(m_bannerDetail);
    layout->addLayout(texts, 1);

    auto* back = new LiveSessionControl(std::nullopt, tr(backHelp), {Theme::text, Theme::fill, 1, Theme::stroke},
                                        Theme::font(12, QFont::Medium));
    back->setObjectName(QStringLiteral("liveEndedBack"));
    connect(back, &QAbstractButton::clicked, this, &LiveSessionScreen::back);
    layout->addWidget(back);
    m_banner->hide();
    return m_banner;
}

QWidget* LiveSessionScreen::makeNotice()
{
    const TerminalNotice notice = makeTerminalNotice({16, 17, 34, 8, 14, Theme::State::awaitingApproval, 12.5}, QStringLiteral("liveNotice"));
    castLiveSessionShadow(notice.capsule, 0.25, 10, 4);
    m_notice = notice.notice;
    m_noticeText = notice.text;
    connect(notice.retry, &QAbstractButton::clicked, this, [this] {
        if (m_terminal)
            m_terminal->link().retry();
    });
    return m_notice;
}

QWidget* LiveSessionScreen::makeStatusBar()
{
    const TerminalStatusBar bar = makeTerminalStatusBar(QStringLiteral("liveStatusBar"), QStringLiteral("liveTarvoTag"), QStringLiteral("liveTmuxName"),
        utf8Text(SessionRules::shortTmuxName(m_sessionID)));
    m_shareLine = new ThemedLabel(QString(), Theme::accent, Theme::font(11, QFont::Medium));
    m_shareLine->setObjectName(QStringLiteral("liveShareLine"));
    bar.row->addWidget(m_shareLine);
    m_linkDot = new LiveSessionDot(Theme::textMuted);
    bar.row->addWidget(m_linkDot);
    m_linkText = new ThemedLabel(QString(), terminalBarGrey(), Theme::font(11));
    m_linkText->setObjectName(QStringLiteral("liveLinkText"));
    bar.row->addWidget(m_linkText);
    return bar.bar;
}

const Wire::Machine* LiveSessionScreen::machine() const
{
    const auto& machines = m_state.factory().feed().machines();
    const auto found = std::find_if(machines.begin(), machines.end(), [&](const Wire::Machine& each) { return each.id == m_machineID; });
    return found == machines.end() ? nullptr : &*found;
}

const Wire::LiveSession* LiveSessionScreen::current() const
{
    const Wire::Machine* known = machine();
    if (!known)
        return nullptr;
    const auto& sessions = known->sessions;
    const auto found = std::find_if(sessions.begin(), sessions.end(), [&](const Wire::LiveSession& each) { return each.session.id == m_sessionID; });
    return found == sessions.end() ? nullptr : &*found;
}

const Wire::LiveSession* LiveSessionScreen::shownSession() const
{
    if (const Wire::LiveSession* live = current())
        return live;
    return m_lastSeen ? &*m_lastSeen : nullptr;
}

const EndRecord* LiveSessionScreen::ended() const
{
    const auto& ends = m_state.factory().ends();
    const auto found = std::find_if(ends.begin(), ends.end(), [&](const EndRecord& each) { return each.id() == m_sessionID; });
    return found == ends.end() ? nullptr : &*found;
}

std::optional<std::string> LiveSessionScreen::factoryHost() const
{
    const std::optional<boost::urls::url> server = m_state.factory().server();
    if (!server)
        return std::nullopt;
    return std::string(server->encoded_host());
}

bool LiveSessionScreen::readOnlyIn(SessionViewMode mode) const
{
    const std::optional<Wire::Member>& me = m_state.factory().signedInMember();
    return SessionRules::isReadOnly(mode, SessionRules::myShare(me, machine(), shownSession()), ended() != nullptr);
}

double LiveSessionScreen::sessionOpacity() const
{
    return m_dim->isHidden() ? 1.0 : endedOpacity;
}

void LiveSessionScreen::setMode(SessionViewMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_state.preferences().setSessionViewMode(mode);
    m_toggle->setMode(mode);
    holdEvents(isVisible() && mode == SessionViewMode::native);
    refresh();
}

void LiveSessionScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    m_lastSeen = current() ? std::optional(*current()) : std::nullopt;
    holdEvents(m_mode == SessionViewMode::native);
    refresh();
}

void LiveSessionScreen::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (event->spontaneous())
        return;
    holdEvents(false);
    setSharing(false);
}

void LiveSessionScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
}

void LiveSessionScreen::holdEvents(bool hold)
{
    if (hold)
        m_state.factory().holdEvents(m_eventHold, m_machineID, m_sessionID);
    else
        m_eventHold.release();
}

void LiveSessionScreen::scheduleRefresh()
{
    m_refreshCall.schedule();
}

void LiveSessionScreen::refresh()
{
    if (const Wire::LiveSession* live = current())
        m_lastSeen = *live;
    refreshTitle();
    refreshControls();
    refreshSessionView();
    refreshOverlay();
    refreshStatusBar();
}

void LiveSessionScreen::refreshTitle()
{
    const Wire::LiveSession* shown = shownSession();
    const Wire::Machine* known = machine();
    m_agentIcon->setVisible(shown != nullptr);
    if (shown)
        m_agentIcon->setAgent(shown->session.agent);
    m_title->setText(utf8Text(ReadingPanelLabels::agentTitle(shown ? shown->session.agent : "session")));
    const bool pill = shown && shown->activity && !ended();
    m_pill->setVisible(pill);
    if (pill) {
        const SessionRules::Tinted shownPill = SessionRules::activityPill(shown->activity->state);
        m_pillText->setText(utf8Text(shownPill.text));
        m_pillText->setColor(themeOf(shownPill.color));
        m_pillDot->setColor(themeOf(shownPill.color));
    }
    const std::string where = shown ? SessionRules::homeAbbreviated(shown->session.cwd, QDir::homePath().toStdString()) : std::string();
    m_machineLine->setText(utf8Text(known ? known->name : m_machineID) + tr("  \u00B7  ") + utf8Text(where));
    const bool waiting = shown && shown->activity && shown->activity->state == Wire::AgentState::waiting && shown->activity->message;
    m_waiting->setVisible(waiting);
    m_waiting->setText(waiting ? utf8Text(*shown->activity->message) : QString());
}

void LiveSessionScreen::refreshControls()
{
    const Wire::Machine* known = machine();
    const Wire::LiveSession* live = current();
    const std::optional<Wire::Member>& me = m_state.factory().signedInMember();
    const SessionRules::Controls offered = SessionRules::controls(me, known, live, false, ended() != nullptr);

    const std::optional<std::string> command = SessionRules::attachCommand(known ? known->tmuxSocket : std::nullopt, m_sessionID);
    m_copy->setSymbol(m_copied ? "checkmark"_symbol : "doc.on.doc"_symbol);
    m_copy->setEnabled(command.has_value());
    const QString machineName = known ? utf8Text(known->name) : tr("the machine");
    m_copy->setToolTip(command ? tr("Copy a command to attach from a terminal on ") + machineName
                               : tr("The runner on ") + machineName + tr(" has not said where its tmux listens, so there is no command to attach"));

    m_share->setVisible(offered.share);
    if (offered.share) {
        const bool shared = live->shares && !live->shares->empty();
        m_share->setText(utf8Text(SessionRules::shareLabel(live->shares)));
        m_share->setSymbol(shared ? "person.2.fill"_symbol : "person.badge.plus"_symbol);
        m_share->setLook(shareControlLook(shared));
        m_share->setToolTip(utf8Text(SessionRules::shareHelp(live->shares)));
        m_share->updateGeometry();
        if (m_sharePopover)
            m_sharePopover->setSession(*known, *live);
    } else {
        setSharing(false);
    }

    m_kill->setVisible(offered.kill);
    m_kill->setText(m_confirmKill ? tr("Kill it?") : tr("Kill"));
    m_kill->setLook(killControlLook(m_confirmKill));
    m_kill->updateGeometry();
}

void LiveSessionScreen::refreshSessionView()
{
    if (m_mode == SessionViewMode::terminal)
        showTerminal();
    else
        showChat();
    m_dim->setColor(endedVeil(m_mode));
    m_dim->setVisible(ended() != nullptr);
}

void LiveSessionScreen::showTerminal()
{
    if (m_chat) {
        delete m_chat;
        m_chat = nullptr;
    }
    ZezuzozRecords& factory = m_state.factory();
    if (!factory.isSignedIn()) {
        setLink(TerminalLink::State::closed(tr(TerminalLink::notSignedIn.data())));
        return;
    }
    if (!m_terminal) {
        m_terminal = new LiveTerminal(LiveTerminal::requestFor(factory.link(), m_machineID, m_sessionID),
                                      LiveTerminal::Services{factory.link().transport(), m_state.clock()}, readOnlyIn(SessionViewMode::terminal));
        m_terminal->setObjectName(QStringLiteral("liveTerminal"));
        m_terminal->setContentsMargins(12, 8, 0, 0);
        m_terminal->view().setLinkOpener([this](const QUrl& url) { m_state.operations().openInBrowser(url); });
        connect(m_terminal, &LiveTerminal::stateChanged, this, &LiveSessionScreen::setLink);
        m_sessionSlot->addWidget(m_terminal);
        m_link = m_terminal->state();
    }
    m_terminal->setReadOnly(readOnlyIn(SessionViewMode::terminal));
}

void LiveSessionScreen::showChat()
{
    if (m_terminal) {
        delete m_terminal;
        m_terminal = nullptr;
    }
    const Wire::LiveSession* shown = shownSession();
    const std::optional<std::string> agent = shown ? std::optional(shown->session.agent) : std::nullopt;
    const bool readOnly = readOnlyIn(SessionViewMode::native);
    if (m_chat && m_chatReadOnly == readOnly && m_chatAgent == agent)
        return;
    delete m_chat;
    m_chat = new NativeSessionView(m_state, m_machineID, m_sessionID, agent, readOnly);
    m_chatReadOnly = readOnly;
    m_chatAgent = agent;
    connect(m_chat, &NativeSessionView::switchToTerminal, this, [this] { setMode(SessionViewMode::terminal); });
    m_sessionSlot->addWidget(m_chat);
}

void LiveSessionScreen::refreshOverlay()
{
    const EndRecord* end = ended();
    m_banner->setVisible(end != nullptr);
    m_notice->setVisible(!end && m_link.kind() == TerminalLink::State::Kind::closed);
    if (end) {
        const ThemeColor color = themeOf(SessionRules::endColor(end->end.cause));
        const std::optional<Wire::Member>& me = m_state.factory().signedInMember();
        m_bannerTitle->setText(tr("Session ended \u00B7 ") + utf8Text(SessionRules::endTitle(end->end, me ? std::optional(me->login) : std::nullopt)));
        m_bannerDetail->setText(utf8Text(SessionRules::endExplanation(end->end)));
        m_bannerIcon->setSymbol(endCauseSymbol(end->end.cause));
        m_bannerIcon->setColor(color);
        m_bannerDisc->setColor(faded(color, 0.15));
        m_banner->raise();
    }
    if (m_notice->isVisibleTo(this)) {
        m_noticeText->setText(m_link.text());
        m_notice->raise();
    }
}

void LiveSessionScreen::refreshStatusBar()
{
    const std::optional<Wire::Member>& me = m_state.factory().signedInMember();
    const std::optional<Wire::SessionShare> mine = SessionRules::myShare(me, machine(), shownSession());
    m_shareLine->setVisible(mine.has_value());
    if (mine) {
        const SessionRules::Tinted line = SessionRules::shareLine(*mine);
        m_shareLine->setText(utf8Text(line.text));
        m_shareLine->setColor(themeOf(line.color));
        m_shareLine->setToolTip(utf8Text(SessionRules::shareLineHelp(*mine)));
    }
    const auto kind = m_link.kind();
    const SessionRules::Link link = kind == TerminalLink::State::Kind::live     ? SessionRules::Link::live
                             : kind == TerminalLink::State::Kind::closed ? SessionRules::Link::closed
                                                                          : SessionRules::Link::connecting;
    const SessionRules::Tinted line = SessionRules::linkLine(m_mode, link, factoryHost());
    m_linkText->setText(utf8Text(line.text));
    m_linkDot->setColor(themeOf(line.color));
}

void LiveSessionScreen::setLink(const TerminalLink::State& state)
{
    if (state == m_link)
        return;
    m_link = state;
    refreshOverlay();
    refreshStatusBar();
}

void LiveSessionScreen::copyAttachCommand()
{
    const Wire::Machine* known = machine();
    const std::optional<std::string> command = SessionRules::attachCommand(known ? known->tmuxSocket : std::nullopt, m_sessionID);
    if (!command)
        return;
    QGuiApplication::clipboard()->setText(utf8Text(*command));
    m_copied = true;
    refreshControls();
    m_state.clock().after(copiedMark, this, [this] {
        m_copied = false;
        refreshControls();
    });
}

void LiveSessionScreen::kill()
{
    if (m_confirmKill) {
        m_state.send(Wire::ClientMessageSessionKill{m_machineID, m_sessionID});
        m_confirmKill = false;
        refreshControls();
        return;
    }
    m_confirmKill = true;
    refreshControls();
    m_state.clock().after(killConfirmation, this, [this] {
        m_confirmKill = false;
        refreshControls();
    });
}

void LiveSessionScreen::setSharing(bool sharing)
{
    if (sharing == m_sharing)
        return;
    const Wire::Machine* known = machine();
    const Wire::LiveSession* live = current();
    if (sharing && (!known || !live))
        return;
    m_sharing = sharing;
    if (!sharing) {
        if (m_sharePopover)
            m_sharePopover->close();
        return;
    }
    auto* popover = new SessionSharePopover(m_state, *known, *live, m_share);
    popover->setWindowFlags(Qt::Popup);
    popover->setAttribute(Qt::WA_DeleteOnClose);
    connect(popover, &QObject::destroyed, this, [this] { m_sharing = false; });
    m_sharePopover = popover;
    HeadlessAnchor::follow(*popover, *m_share);
    popover->adjustSize();
    popover->move(m_share->mapToGlobal(QPoint(m_share->width() - popover->width(), m_share->height() + 4)));
    popover->show();
}
