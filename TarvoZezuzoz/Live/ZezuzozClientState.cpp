#include <TarvoZezuzoz/Live/ZezuzozClient.h>

#include <TarvoZezuzoz/Live/LocalRunner.h>
#include <TarvoZezuzoz/Live/ZezuzozIcons.h>

#include <QDBusConnection>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace {

Q_LOGGING_CATEGORY(liveLog, "tarvo.live")

QString orDefault(const QString& folder, const QString& fallback)
{
    return folder.isEmpty() ? fallback : folder;
}

} // namespace

ZezuzozClient::ZezuzozClient(Services services, QObject* parent)
    : QObject(parent), m_records(*this), m_defaults(services.defaults), m_keychain(std::string(keychainService), std::move(services.keychain)),
      m_transport(services.transport), m_notifier(services.notifier), m_liveData(services.liveData),
      m_timers(services.timers ? std::move(services.timers) : makeBootTimers()), m_now(std::move(services.now)),
      m_driver(new LiveSocketDriver(static_cast<LiveSocketDriver::Listener&>(*this), *m_timers, m_transport)),
      m_desktopOpener(services.opener ? nullptr : std::make_unique<DesktopFileOpener>()), m_requests(*this),
      m_attachments(*this, services.opener ? *services.opener : *m_desktopOpener, orDefault(services.cacheFolder, QStandardPaths::writableLocation(QStandardPaths::CacheLocation))),
      m_icon(*this, m_defaults, orDefault(services.iconRoot, ZezuzozIcons::defaultRoot())), m_review(*this),
      m_machines(*this, orDefault(services.home, LocalRunner::home()), m_now)
{
    if (services.watchSleep)
        watchSleep();
    // The icon part records a downloaded icon in the stored saved-factory list; the list shown
    // here follows it, so the next save keeps the icon.
    connect(&m_icon, &ZezuzozIcon::iconChanged, this, [this] {
        assign(m_savedFactories, SavedFactories::load(m_defaults).value_or(std::vector<SavedZezuzoz>{}),
            &ZezuzozRecords::savedFactoriesChanged);
    });
    restoreFactory();
}

ZezuzozClient::~ZezuzozClient()
{
    // The driver's sockets report to this object; they go first.
    m_driver.reset();
}

const ZezuzozClient::Status& ZezuzozClient::status() const
{
    return m_driver->connection().status();
}

std::string ZezuzozClient::orgName() const
{
    if (!m_org.empty() && m_org != "local")
        return m_org;
    if (m_server && m_server->has_authority() && !m_server->encoded_host().empty())
        return std::string(m_server->encoded_host());
    return "Zezuzoz";
}

std::string ZezuzozClient::serverKey() const
{
    return m_server ? SavedZezuzoz::key(*m_server) : std::string();
}

void ZezuzozClient::setSavedFactories(std::vector<SavedZezuzoz> list)
{
    SavedFactories::store(list, m_defaults);
    assign(m_savedFactories, std::move(list), &ZezuzozRecords::savedFactoriesChanged);
}

const std::optional<Wire::Member>& ZezuzozClient::signedInMember() const
{
    return m_feed.hasSnapshot() ? m_feed.me() : m_signedInMember;
}

std::map<std::string, bool> ZezuzozClient::follows() const
{
    std::map<std::string, bool> follows = m_feed.follows();
    for (const auto& [goal, following] : m_localFollows)
        follows[goal] = following;
    return follows;
}

std::map<std::string, Wire::Recurring> ZezuzozClient::recurring() const
{
    std::map<std::string, Wire::Recurring> runs = m_feed.recurring();
    for (const std::string& id : m_deletedRecurring)
        runs.erase(id);
    return runs;
}

NativeSessionStore* ZezuzozClient::sessionStore(const std::string& session) const
{
    const auto found = m_nativeEvents.find(session);
    return found == m_nativeEvents.end() ? nullptr : found->second.get();
}

int ZezuzozClient::eventHolders(const std::string& session) const
{
    const auto found = m_eventSubscriptions.find(session);
    return found == m_eventSubscriptions.end() ? 0 : found->second.holders;
}

void ZezuzozClient::showNotice(std::string text)
{
    setNotice(std::move(text));
}

void ZezuzozClient::setSavingGoal(bool saving)
{
    if (!saving)
        m_awaitedGoalSave.reset();
    assign(m_savingGoal, saving, &ZezuzozRecords::savingGoalChanged);
}

void ZezuzozClient::awaitGoalSave(std::string requestID)
{
    m_goalSaveAnswer.reset();
    m_awaitedGoalSave = std::move(requestID);
    setSavingGoal(true);
}

void ZezuzozClient::setNotice(std::optional<std::string> text)
{
    assign(m_notice, std::move(text), &ZezuzozRecords::noticeChanged);
}

// Everything learned from one factory goes, so nothing of it shows in, or is sent to, the next:
// the organisation, the replies and caches, the session streams and the optimistic changes. Note
// edits still waiting are kept under their own factory's key.
void ZezuzozClient::resetFactoryState()
{
    ++m_generation;
    for (const std::string& id : m_debouncedNotes)
        m_timers->stop("note." + id);
    m_debouncedNotes.clear();
    for (const auto& [id, subscription] : m_eventSubscriptions)
        m_timers->stop("events." + id);
    for (const auto& [id, store] : m_nativeEvents)
        m_timers->stop("answering." + id);

    m_feed = FeedState();
    m_workedIn.reset();
    m_signedInMember.reset();
    m_optimistic.clear();
    m_localFollows.clear();
    m_deletedRecurring.clear();
    m_policyEditing = {};
    assign(m_ends, {}, &ZezuzozRecords::endsChanged);
    if (!m_sessionPrompts.empty()) {
        m_sessionPrompts.clear();
        emit m_records.sessionPromptsChanged();
    }
    assign(m_notes, {}, &ZezuzozRecords::notesChanged);
    assign(m_pendingDocRequest, {}, &ZezuzozRecords::pendingDocRequestChanged);
    assign(m_memories, {}, &ZezuzozRecords::memoriesChanged);
    assign(m_drafts, {}, &ZezuzozRecords::draftsChanged);
    if (m_quietHours)
        assign(m_quietHours, {}, &ZezuzozRecords::quietHoursChanged);
    if (m_notifier)
        m_notifier->setQuietHours(std::nullopt);
    assign(m_scoutRuns, {}, &ZezuzozRecords::runsChanged);
    assign(m_setupRuns, {}, &ZezuzozRecords::runsChanged);
    assign(m_prompts, {}, &ZezuzozRecords::settingsChanged);
    assign(m_connectors, {}, &ZezuzozRecords::settingsChanged);
    assign(m_integrations, {}, &ZezuzozRecords::settingsChanged);
    assign(m_repoScripts, {}, &ZezuzozRecords::settingsChanged);
    assign(m_repoOwners, {}, &ZezuzozRecords::settingsChanged);
    assign(m_githubApp, {}, &ZezuzozRecords::settingsChanged);
    assign(m_runnerReleases, {}, &ZezuzozRecords::versionsChanged);
    assign(m_serverUpdate, {}, &ZezuzozRecords::versionsChanged);
    assign(m_stats, {}, &ZezuzozRecords::statsChanged);
    assign(m_dayReport, {}, &ZezuzozRecords::dayReportChanged);
    assign(m_toast, {}, &ZezuzozRecords::toastChanged);
    setNotice(std::nullopt);
    m_goalUpdates = 0;
    m_awaitedGoalSave.reset();
    m_goalSaveAnswer.reset();
    m_echoesRequestIds = false;
    assign(m_goalRenames, {}, &ZezuzozRecords::goalRenamesChanged);
    m_eventSubscriptions.clear();
    m_endedSessions.clear();
    if (!m_nativeEvents.empty()) {
        m_nativeEvents.clear();
        emit m_records.sessionStoresChanged();
    }
    m_viewing.reset();
    m_attachments.reset();
    m_icon.reset();
    m_review.reset();
    if (!m_taskChanges.empty()) {
        m_taskChanges.clear();
        emit m_records.taskChangesChanged();
    }
    m_machines.reset();
    announce(FeedChange{.reset = true});
}

void ZezuzozClient::watchSleep()
{
    QDBusConnection::systemBus().connect("org.freedesktop.login1", "/org/freedesktop/login1",
                                         "org.freedesktop.login1.Manager", "PrepareForSleep", this,
                                         SLOT(prepareForSleep(bool)));
}

void ZezuzozClient::prepareForSleep(bool goingToSleep)
{
    if (!goingToSleep)
        woke();
}

void ZezuzozClient::woke()
{
    m_timers->woke();
    m_driver->connection().catchUp(true);
}

void ZezuzozClient::activated()
{
    m_driver->connection().catchUp(false);
}

void ZezuzozClient::followApplicationState(QGuiApplication& application)
{
    connect(&application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            activated();
    });
}

void ZezuzozClient::connectToFactory()
{
    m_driver->connection().connect();
}

// A run of failed attempts is dated from its first failure, through the connecting in between.
void ZezuzozClient::connectionStatusChanged(const LiveConnection::Status& status)
{
    switch (status.phase) {
    case Phase::reconnecting:
        if (!m_reconnectingSince)
            m_reconnectingSince = m_now();
        break;
    case Phase::connecting:
    case Phase::awaitingSnapshot:
        break;
    case Phase::signedOut:
    case Phase::live:
    case Phase::tooNew:
    case Phase::signInNeeded:
        m_reconnectingSince.reset();
        break;
    }
    if (status.phase == Phase::reconnecting || status.phase == Phase::tooNew || status.phase == Phase::signInNeeded)
        announce(m_feed.connectionLost());
    emit m_records.statusChanged();
}

void ZezuzozClient::connectionUnreadableFrame(const std::string& description)
{
    qCWarning(liveLog).noquote() << "Tarvo Zezuzoz: can't read the factory's message:" << QString::fromStdString(description);
}

// The client is declared in one header and defined across several files.
#include "moc_ZezuzozClient.cpp"
