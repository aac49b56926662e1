#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/State/CommandPalette.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/InboxState.h>

#include <TarvoZezuzoz/State/ScriptPlayer.h>

#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/ProofLightbox.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/State/Toast.h>
#include <TarvoZezuzoz/State/WindowLayout.h>

#include <TarvoKit/Client/UnicodeText.h>

#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <cctype>

Q_LOGGING_CATEGORY(appStateLog, "tarvo.appstate")

namespace {

constexpr std::array demoLaunchKeys{"snapshot", "actions", "destination", "task", "focus", "compose", "layout",
    "timelineMerged", "mockview", "artifact", "onboardingStep", "goaltasks", "pageviewport", "mockup"};

bool isYes(const std::optional<std::string>& value)
{
    if (!value)
        return false;
    const std::string word = UnicodeText::lowercased(*value);
    return word == "yes" || word == "true" || word == "1";
}

// The task a message of an in-flight kind is about.
std::optional<std::string> inFlightTask(const Wire::ClientMessage& message)
{
    const auto& value = message.value();
    if (const auto* plan = std::get_if<Wire::ClientMessageTaskApprovePlan>(&value))
        return plan->id;
    if (const auto* changes = std::get_if<Wire::ClientMessageTaskApproveChanges>(&value))
        return changes->id;
    if (const auto* merge = std::get_if<Wire::ClientMessageTaskMerge>(&value))
        return merge->id;
    if (const auto* hold = std::get_if<Wire::ClientMessageTaskHoldMerge>(&value))
        return hold->id;
    return std::nullopt;
}

// Each word's first letter upper case and the rest lower case, as launch words are matched.
std::string capitalized(std::string text)
{
    bool wordStart = true;
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        c = static_cast<char>(wordStart ? std::toupper(byte) : std::tolower(byte));
        wordStart = std::isspace(byte) != 0;
    }
    return text;
}

// The draft a "compose" launch opens with.
ComposeDraft sampleDraft()
{
    ComposeDraft draft;
    draft.title = "Passkey sign-in on the login page";
    draft.body = "Let people sign in with a passkey from the login page, next to the password form.\n\n"
                 "## Context\nSupport tickets about forgotten passwords are the largest group this quarter, and every "
                 "major browser now offers passkeys.\n\n"
                 "## Out of scope\n- Removing passwords\n- Passkeys for the admin console\n\n"
                 "## Done when\n- [ ] A person with a passkey signs in without typing a password\n"
                 "- [ ] A person without one still sees the password form first";
    draft.goal = "goal-auth";
    return draft;
}

} // namespace

AppState::AppState(Services services, QObject* parent)
    : QObject(parent),
      m_boardDefaults(services.boardDefaults),
      m_appDefaults(services.appDefaults),
      m_clock(services.clock),
      m_liveData(services.liveData),
      m_demoLaunch(showsMock(services.appDefaults.arguments())),
      m_client(services.client),
      m_pageFactory(services.client.serverKey()),
      m_factory(services.client.records()),
      m_popovers(std::make_unique<TaskPopovers>()),
      m_demo(std::make_unique<DemoOrganisation>(services.appDefaults, services.client, services.clock, services.liveData,
          DemoOrganisation::Moves{.showToast = std::bind_front(&AppState::showToast, this),
              .sendAction = std::bind_front(&AppState::sendAction, this),
              .setTasks = std::bind_front(&AppState::setTasks, this),
              .changeSampleInPlace = std::bind_front(&AppState::changeSampleInPlace, this),
              .taskForAction = std::bind_front(&AppState::taskForAction, this),
              .setDestination = std::bind_front(&AppState::setDestination, this),
              .taskSource = std::bind_front(&AppState::taskSource, this),
              .composer = [this]() -> Composer& { return *m_composer; },
              .notesAndDocs = [this]() -> NotesAndDocs& { return *m_notesAndDocs; },
              .navigation = [this]() -> const Navigation& { return *m_navigation; },
              .goals = [this]() -> const GoalList& { return *m_goals; }})),
      m_taskSource(std::make_unique<TaskSource>(services.client, services.liveData, m_demo->records().tasks)),
      m_script(std::make_unique<ScriptPlayer>(*this))
{
    m_notesAndDocs = std::make_unique<NotesAndDocs>(m_client, m_clock, m_factory, *m_taskSource, NotesAndDocs::Moves{.showToast = std::bind_front(&AppState::showToast, this)});
    m_sheets = std::make_unique<Sheets>(m_appDefaults, m_demoLaunch, m_client, *m_taskSource,
        Sheets::Moves{.showToast = std::bind_front(&AppState::showToast, this),
            .sendAction = std::bind_front(&AppState::sendAction, this),
            .currentGoalID = std::bind_front(&AppState::currentGoalID, this)});
    m_operations = std::make_unique<TaskOperations>(m_client, *m_taskSource, m_factory, m_liveData, m_clock, m_appDefaults, *m_demo, *m_sheets,
        TaskOperations::Moves{.showToast = std::bind_front(&AppState::showToast, this),
            .showOfflineToast = std::bind_front(&AppState::showOfflineToast, this),
            .taskForAction = std::bind_front(&AppState::taskForAction, this),
            .sendAction = std::bind_front(&AppState::sendAction, this),
            .beginInFlight = std::bind_front(&AppState::beginInFlight, this),
            .endInFlight = std::bind_front(&AppState::endInFlight, this),
            .isInFlight = std::bind_front(&AppState::isInFlight, this),
            .afterDemoDelay = std::bind_front(&AppState::afterDemoDelay, this),
            .setTasks = std::bind_front(&AppState::setTasks, this),
            .changeSampleInPlace = std::bind_front(&AppState::changeSampleInPlace, this),
            .policyInForce = std::bind_front(&AppState::policyInForce, this),
            .composer = [this]() -> Composer& { return composer(); }});
    readPreferences();
    m_goals = std::make_unique<GoalList>(m_client, m_liveData, *m_taskSource, *m_navigation, *m_demo,
        GoalList::Moves{.setDestination = std::bind_front(&AppState::setDestination, this)});
    m_inbox = std::make_unique<InboxState>(m_client, m_liveData, *m_taskSource, *m_preferences, *m_goals, *m_demo, *m_operations,
        InboxState::Moves{.openFocus = std::bind_front(&AppState::openFocus, this),
            .taskForAction = std::bind_front(&AppState::taskForAction, this)});
    m_composer = std::make_unique<Composer>(
        m_client, m_liveData, *m_taskSource, m_appDefaults, *m_navigation, *m_goals, *m_notesAndDocs, *m_inbox, *m_demo,
        Composer::Moves{.showToast = std::bind_front(&AppState::showToast, this),
            .closeFocus = std::bind_front(&AppState::closeFocus, this),
            .setDestination = std::bind_front(&AppState::setDestination, this),
            .setTasks = std::bind_front(&AppState::setTasks, this),
            .openFocus = std::bind_front(&AppState::openFocus, this)});
    m_palette = std::make_unique<CommandPalette>(m_client, m_liveData, *m_taskSource, m_clock, m_boardDefaults, m_appDefaults, *m_navigation,
        *m_preferences, *m_windowLayout, *m_popovers, *m_sheets, *m_notesAndDocs, *m_composer, *m_operations,
        CommandPalette::Moves{.showToast = std::bind_front(&AppState::showToast, this),
            .taskForAction = std::bind_front(&AppState::taskForAction, this),
            .setDestination = std::bind_front(&AppState::setDestination, this),
            .openFullView = std::bind_front(&AppState::openFullView, this),
            .switchToZezuzoz = [this](const std::string& key) { switchToZezuzoz(key); },
            .toggleTaskPanel = std::bind_front(&AppState::toggleTaskPanel, this),
            .taskPanelVisible = std::bind_front(&AppState::taskPanelVisible, this)});
    applyLaunchKeys();
    // Before any view hears of a change, so that their lookups find the index carried over.
    connect(&m_taskSource->changes(), &ChangeStream::tasksChanged, this, [this](const ListChanges& changes) {
        m_taskSource->followInIndex(changes);
        m_palette->followTasks(changes);
    });
    m_inbox->followWaitingOnMe();
    installClientCallbacks();
    followClient();
    m_toldLiveTasks = m_taskSource->isLive();
    m_taskSource->changes().tellTasks(ListChanges::whole());
}

// The stored preferences. Construction writes back only through the setters it calls, and removes
// the panel key of earlier versions.
void AppState::readPreferences()
{
    m_windowLayout = std::make_unique<WindowLayout>(m_appDefaults, m_client);
    m_navigation = std::make_unique<Navigation>(m_boardDefaults, Navigation::Moves{.loadIfMissing = std::bind_front(&AppState::loadIfMissing, this),
                                                                     .closeTaskPanel = std::bind_front(&AppState::closeTaskPanel, this)});
    m_preferences = std::make_unique<Preferences>(m_boardDefaults, m_appDefaults, m_clock, *m_taskSource, Preferences::Moves{.showToast = std::bind_front(&AppState::showToast, this)});
}

Destination AppState::withGoalByID(Destination page) const
{
    if (page.kind() != Destination::Kind::goal)
        return page;
    const std::optional<std::string> id = storedGoalID(ZezuzozData::activeGoals(m_liveData), page.payload());
    return id ? Destination::goal(*id) : page;
}

// Demo and headless launches name a page, a task or a layout on the command line.
void AppState::applyLaunchKeys()
{
    if (const auto word = m_appDefaults.string("goaltasks"))
        if (const auto filter = goalTaskFilterFromArgument(*word))
            preferences().setGoalTaskFilter(*filter);
    if (const auto word = m_appDefaults.string("layout"))
        if (const auto layout = goalLayoutFromRaw(capitalized(*word)))
            setGoalLayout(*layout);
    if (m_appDefaults.contains("timelineMerged"))
        preferences().setTimelineShowsMerged(m_appDefaults.boolValue("timelineMerged"));
    if (const auto word = m_appDefaults.string("destination"))
        setDestination(withGoalByID(Destination::fromArgument(*word)));
    if (const auto id = m_appDefaults.string("task")) {
        navigation().setSelectedTask(*id);
        navigation().setShowInspector(true);
    }
    if (const auto id = m_appDefaults.string("focus")) {
        navigation().setSelectedTask(*id);
        navigation().setFocusedTask(*id);
    }
    if (m_appDefaults.contains("inspector"))
        navigation().setShowInspector(m_appDefaults.boolValue("inspector"));
    if (m_appDefaults.boolValue("compose")) {
        composer().setDraft(sampleDraft());
        composer().setComposing(true);
    }
    // Only a demo launch plays a script: one kept in the settings file alone never runs.
    if (const auto script = m_appDefaults.string("actions"); script && m_demoLaunch)
        m_script->start(*script);
}

AppState::~AppState() = default;

bool AppState::showsMock(const std::vector<std::string>& arguments)
{
    if (const auto mock = DefaultsStore::launchValue(arguments, "mock"))
        return isYes(mock);
    if (std::ranges::any_of(demoLaunchKeys, [&](const char* key) { return DefaultsStore::launchValue(arguments, key).has_value(); }))
        return true;
    return std::ranges::any_of(Sheets::onboardingLaunchKeys, [&](const char* key) { return isYes(DefaultsStore::launchValue(arguments, key)); });
}

// Client and mode -------------------------------------------------------------------------------

// The client's changes that alter what the state's own members answer. They are followed as the
// state is made, before any view is, so a view that hears of a change reads a state that took it in.
void AppState::followClient()
{
    connect(&m_client.review(), &ZezuzozReviewData::checkLogsChanged, m_operations.get(), &TaskOperations::checkLogsChanged);
    // A remembered factory whose token is gone can only be signed in to again.
    connect(&m_factory, &ZezuzozRecords::tokenMissing, this, [this] {
        if (!m_demoLaunch)
            sheets().startOnboarding();
    });
    connect(&m_factory, &ZezuzozRecords::factoryTaskChanges, this, &AppState::followClientTasks);
    // Task actions carry no request id, so a refusal cannot be matched to its action: every mark
    // ends, and the person may press again (the factory refuses an action already done).
    connect(&m_factory, &ZezuzozRecords::refusedUnnamed, this, &AppState::endEveryInFlight);
    connect(&m_factory, &ZezuzozRecords::factoryChanged, this, &AppState::tellModeSwitch);
    connect(&m_factory, &ZezuzozRecords::factoryChanged, this, &AppState::followFactoryMove);
}

void AppState::followClientTasks(const ListChanges& changes)
{
    if (m_taskSource->isLive() != m_toldLiveTasks)
        return tellModeSwitch();
    if (m_taskSource->isLive() || changes.reset)
        m_taskSource->changes().tellTasks(changes);
}

void AppState::tellModeSwitch()
{
    if (m_taskSource->isLive() == m_toldLiveTasks)
        return;
    m_toldLiveTasks = m_taskSource->isLive();
    m_taskSource->changes().tellTasks(ListChanges::whole());
}

void AppState::installClientCallbacks()
{
    const QPointer<AppState> self(this);
    m_client.onDocCreated = [self](const std::string& id) {
        if (self)
            self->openCreatedDoc(id);
    };
    m_client.onRefused = [self](const Wire::ClientMessage&) {
        if (self)
            self->showOfflineToast();
    };
    m_client.onSendFailed = [self](const Wire::ClientMessage& message) {
        if (self)
            self->sendFailed(message);
    };
}

void AppState::sendFailed(const Wire::ClientMessage& message)
{
    composer().restoreUnsentCreate(message);
    operations().restoreUnsentReview(message);
    composer().forgetUnsentAIDraft(message);
    if (const auto taskId = inFlightTask(message))
        endInFlight(*taskId);
    if (!ZezuzozClient::isQuiet(message))
        showToast("Couldn't send: the connection dropped", "wifi.slash", Palette::cancelled);
}

void AppState::setTasks(std::vector<ZezuzozTask> tasks)
{
    if (m_taskSource->isLive())
        return;
    std::vector<ZezuzozTask>& sample = m_demo->records().tasks;
    const ListChanges changes = listChanges(sample, tasks, [](const ZezuzozTask& task) -> const std::string& { return task.id; });
    sample = std::move(tasks);
    tellSampleTasks(changes);
}

void AppState::tellSampleTasks(const ListChanges& changes)
{
    // Before anything that hears of the change reads the tasks, so that the first read finds the
    // index and the inbox carried over rather than building them again.
    m_taskSource->tellSampleWrite(changes, [&] { m_taskSource->followInIndex(changes); });
}

bool AppState::changeSampleInPlace(const std::string& id, const std::function<void(ZezuzozTask&)>& change)
{
    std::vector<ZezuzozTask>& sample = m_demo->records().tasks;
    const auto found = std::ranges::find(sample, id, &ZezuzozTask::id);
    if (found == sample.end())
        return false;
    change(*found);
    tellSampleTasks(ListChanges::updatedOne(id));
    return true;
}


const ZezuzozTask* AppState::taskForAction(std::string_view id, std::string_view action) const
{
    const ZezuzozTask* found = m_taskSource->task(id);
    if (!found)
        qCWarning(appStateLog).noquote() << QString::fromUtf8(action.data(), static_cast<qsizetype>(action.size()))
                                         << "ignored: no task has the id" << QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size()));
    return found;
}

// Actions under way -------------------------------------------------------------------------------

bool AppState::landed(InFlight::Kind kind, const ZezuzozTask& task) const
{
    switch (kind) {
    case InFlight::Kind::approvePlan:
        return includesMember(task.approvals, m_taskSource->me()) ||
               (task.state != TaskState::awaitingApproval && task.state != TaskState::backlog);
    case InFlight::Kind::approveChanges:
        return includesMember(task.reviews, m_taskSource->me());
    case InFlight::Kind::merge:
        return task.state == TaskState::merged || (task.pr && task.pr->state == PullRequest::State::merged);
    case InFlight::Kind::holdMerge:
        return !task.mergeAt.has_value();
    }
    return false;
}

bool AppState::isInFlight(std::string_view taskId, InFlight::Kind kind) const
{
    const auto found = m_inFlight.find(std::string(taskId));
    if (found == m_inFlight.end() || found->second.kind != kind)
        return false;
    if (m_clock.monotonicNow() - found->second.started >= inFlightLimit)
        return false;
    const ZezuzozTask* marked = m_taskSource->task(taskId);
    return !marked || !landed(kind, *marked);
}

bool AppState::isBusy() const
{
    return std::ranges::any_of(m_inFlight, [this](const auto& entry) { return isInFlight(entry.first, entry.second.kind); });
}

bool AppState::beginInFlight(const std::string& taskId, InFlight::Kind kind)
{
    if (isInFlight(taskId, kind))
        return false;
    const std::uint64_t serial = ++m_inFlightSerial;
    m_inFlight[taskId] = InFlight{kind, m_clock.wallNow(), m_clock.monotonicNow(), serial};
    emit inFlightChanged();
    watchInFlight(taskId, serial);
    return true;
}

void AppState::watchInFlight(const std::string& taskId, std::uint64_t serial)
{
    m_clock.after(inFlightLimit, this, [this, taskId, serial] {
        const auto found = m_inFlight.find(taskId);
        if (found == m_inFlight.end() || found->second.serial != serial)
            return;
        const ZezuzozTask* marked = m_taskSource->task(taskId);
        const bool done = marked && landed(found->second.kind, *marked);
        m_inFlight.erase(found);
        emit inFlightChanged();
        if (done)
            return;
        const bool offline = countsAsOffline();
        std::string text = "Still waiting on the factory for ";
        text += taskId;
        text += "…";
        if (offline)
            text += " (offline)";
        showToast(std::move(text), offline ? "wifi.slash" : "hourglass", Palette::awaitingApproval);
    });
}

bool AppState::countsAsOffline() const
{
    return m_taskSource->isLive() && !m_taskSource->isConnected();
}

void AppState::endInFlight(const std::string& taskId)
{
    if (m_inFlight.erase(taskId) > 0)
        emit inFlightChanged();
}

void AppState::endEveryInFlight()
{
    if (m_inFlight.empty())
        return;
    m_inFlight.clear();
    emit inFlightChanged();
}

void AppState::serverRefused(const std::string& text, const std::optional<std::string>& taskId)
{
    if (taskId)
        endInFlight(*taskId);
    showToast(text, "exclamationmark.triangle.fill", Palette::cancelled);
}

// The demo imitates the factory only for the sample organisation: signed in, a demo action is
// refused (and reported), also when the sign-in happened while it waited.
bool AppState::afterDemoDelay(const std::string& taskId, InFlight::Kind kind, std::function<void()> action)
{
    if (m_taskSource->isLive()) {
        qCWarning(appStateLog).noquote() << "demo action refused while signed in, for" << QString::fromStdString(taskId);
        return true;
    }
    if (!m_appDefaults.string("actions"))
        return false;
    if (!beginInFlight(taskId, kind))
        return true;
    const std::uint64_t serial = m_inFlightSerial;
    m_clock.after(demoDelay, this, [this, taskId, serial, action = std::move(action)] {
        const auto found = m_inFlight.find(taskId);
        if (found != m_inFlight.end() && found->second.serial == serial)
            endInFlight(taskId);
        if (m_taskSource->isLive()) {
            qCWarning(appStateLog).noquote() << "demo action dropped: signed in meanwhile, for" << QString::fromStdString(taskId);
            return;
        }
        action();
    });
    return true;
}

bool AppState::sendAction(const Wire::ClientMessage& message)
{
    if (!m_taskSource->isConnected()) {
        showOfflineToast();
        return false;
    }
    return m_client.send(message);
}

bool AppState::send(const Wire::ClientMessage& message)
{
    return m_client.send(message);
}

// Toasts and lightbox -----------------------------------------------------------------------------

void AppState::setToast(std::optional<Toast> toast)
{
    assign(m_toast, std::move(toast), &AppState::toastChanged);
}

void AppState::showToast(std::string text, std::string icon, ColorPair color)
{
    const QUuid id = QUuid::createUuid();
    setToast(Toast{id, std::move(icon), std::move(text), color});
    m_clock.after(toastDuration, this, [this, id] {
        if (m_toast && m_toast->id == id)
            setToast(std::nullopt);
    });
}

void AppState::showOfflineToast()
{
    showToast("You're offline: not sent", "wifi.slash", Palette::awaitingApproval);
}

void AppState::showLightbox(ProofLightbox lightbox)
{
    assign(m_lightbox, std::optional(std::move(lightbox)), &AppState::lightboxChanged);
}

void AppState::closeLightbox()
{
    assign(m_lightbox, std::optional<ProofLightbox>(), &AppState::lightboxChanged);
}

// Opening a task from outside the task lists, and the policy in force -------------------------------

void AppState::openFullView(const std::string& id)
{
    const ZezuzozTask* found = taskForAction(id, "open in full view");
    if (!found)
        return;
    const Destination page = Destination::goal(found->goalID);
    if (navigation().destination() != page)
        setDestination(page);
    composer().setComposing(false);
    sheets().setGoalSheet(std::nullopt);
    navigation().setSelectedTask(id);
    navigation().setFocusedTask(id);
    m_palette->rememberRecent(PaletteItem::task(id));
}

RiskPolicy AppState::policyInForce() const
{
    if (m_taskSource->isLive())
        return m_client.factoryPolicy().value_or(RiskPolicy{});
    return m_demo->records().policy;
}
