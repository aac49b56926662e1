// The command palette: its open state, query and highlight, its recent items, the candidates it
// searches, and what each item does when run.

#include <TarvoZezuzoz/State/CommandPalette.h>

#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Docs/DemoDoc.h>
#include <TarvoZezuzoz/Models/BackgroundWork.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Models/LiveData.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/Platform/DefaultsStore.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/Told.h>

#include <TarvoKit/Client/UnicodeText.h>

#include <QDir>
#include <QFutureWatcher>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

namespace {

constexpr std::string_view recentPrefix = "paletteRecent.";

} // namespace

CommandPalette::CommandPalette(const ZezuzozClient& client, const LiveData& liveData, const TaskSource& taskSource, const Clock& clock,
    DefaultsStore& recentDefaults, DefaultsStore& appDefaults, const Navigation& navigation, Preferences& preferences,
    WindowLayout& windowLayout, TaskPopovers& popovers, Sheets& sheets, NotesAndDocs& notesAndDocs, Composer& composer,
    TaskOperations& operations, Moves moves)
    : m_client(client),
      m_liveData(liveData),
      m_taskSource(taskSource),
      m_clock(clock),
      m_recentDefaults(recentDefaults),
      m_appDefaults(appDefaults),
      m_navigation(navigation),
      m_preferences(preferences),
      m_windowLayout(windowLayout),
      m_popovers(popovers),
      m_sheets(sheets),
      m_notesAndDocs(notesAndDocs),
      m_composer(composer),
      m_operations(operations),
      m_moves(std::move(moves))
{
}

// Open state, query and highlight -------------------------------------------------------------------

void CommandPalette::setShowPalette(bool show)
{
    assignTelling(*this, m_showPalette, show, &CommandPalette::changed);
    if (!show) {
        setPaletteQuery({});
        setPaletteSelection(0);
    }
}

void CommandPalette::setPaletteQuery(std::string query)
{
    if (!assignTelling(*this, m_paletteQuery, std::move(query), &CommandPalette::changed))
        return;
    m_answerKeys.clear();
    m_heldKey.reset();
    setPaletteSelection(0);
}

void CommandPalette::setPaletteSelection(int index)
{
    assignTelling(*this, m_paletteSelection, index, &CommandPalette::changed);
}

void CommandPalette::setPaletteMovingTask(std::optional<std::string> id)
{
    if (!assignTelling(*this, m_paletteMovingTask, std::move(id), &CommandPalette::changed))
        return;
    m_answerKeys.clear();
    m_heldKey.reset();
    setPaletteQuery({});
    setPaletteSelection(0);
}

void CommandPalette::setShowsKeyboardShortcuts(bool shows)
{
    assignTelling(*this, m_showsKeyboardShortcuts, shows, &CommandPalette::changed);
}

void CommandPalette::togglePalette()
{
    if (!m_showPalette)
        loadRecent();
    setPaletteMovingTask(std::nullopt);
    setShowPalette(!m_showPalette);
}

void CommandPalette::paletteEscape()
{
    if (m_paletteMovingTask)
        return setPaletteMovingTask(std::nullopt);
    togglePalette();
}

void CommandPalette::movePaletteSelection(int delta)
{
    const auto count = static_cast<long long>(CommandPaletteModel::flatten(paletteSections()).size());
    if (count == 0)
        return;
    const long long moved = ((static_cast<long long>(m_paletteSelection) + delta) % count + count) % count;
    setPaletteSelection(static_cast<int>(moved));
}

std::optional<PaletteItem> CommandPalette::selectedItem() const
{
    const auto items = CommandPaletteModel::flatten(paletteSections());
    if (m_paletteSelection < 0 || static_cast<std::size_t>(m_paletteSelection) >= items.size())
        return std::nullopt;
    return items[static_cast<std::size_t>(m_paletteSelection)];
}

void CommandPalette::holdHighlight()
{
    if (!m_showPalette)
        return;
    if (!m_heldKey && m_paletteSelection >= 0 && static_cast<std::size_t>(m_paletteSelection) < m_answerKeys.size())
        m_heldKey = m_answerKeys[static_cast<std::size_t>(m_paletteSelection)];
    m_keepHighlightCall.schedule();
}

void CommandPalette::keepHighlight()
{
    const std::optional<std::string> held = std::exchange(m_heldKey, std::nullopt);
    if (!held || !m_showPalette)
        return;
    const std::vector<PaletteItem> items = CommandPaletteModel::flatten(paletteSections());
    const auto found = std::ranges::find(items, *held, &PaletteItem::key);
    setPaletteSelection(found == items.end() ? 0 : static_cast<int>(found - items.begin()));
}

void CommandPalette::runPaletteSelection()
{
    keepHighlight();
    if (const std::optional<PaletteItem> item = selectedItem())
        perform(*item);
}

// Recent items -----------------------------------------------------------------------------------

std::string CommandPalette::recentKey() const
{
    std::string key(recentPrefix);
    if (const auto server = m_client.server())
        key += SavedZezuzoz::key(*server);
    else
        key += "mockup";
    return key;
}

void CommandPalette::loadRecent()
{
    const std::string key = recentKey();
    m_recentLoadedKey = key;
    std::vector<PaletteItem> items;
    for (const std::string& text : m_recentDefaults.stringList(key).value_or(std::vector<std::string>{}))
        if (auto item = PaletteRecent::fromStored(text))
            items.push_back(std::move(*item));
    assignTelling(*this, m_recentPaletteItems, std::move(items), &CommandPalette::recentsChanged);
}

void CommandPalette::rememberRecent(const PaletteItem& item)
{
    if (m_recentLoadedKey != recentKey())
        loadRecent();
    assignTelling(*this, m_recentPaletteItems, PaletteRecent::adding(item, m_recentPaletteItems), &CommandPalette::recentsChanged);
    std::vector<std::string> stored;
    for (const PaletteItem& recent : m_recentPaletteItems)
        if (auto text = PaletteRecent::stored(recent))
            stored.push_back(std::move(*text));
    m_recentDefaults.setStringList(recentKey(), stored);
}

// Candidates ---------------------------------------------------------------------------------------

std::vector<CommandPaletteModel::PaletteGoal> CommandPalette::paletteGoals() const
{
    std::vector<CommandPaletteModel::PaletteGoal> goals;
    for (const Goal& goal : ZezuzozData::activeGoals(m_liveData))
        goals.push_back(CommandPaletteModel::PaletteGoal{goal.id, goal.name});
    return goals;
}

std::vector<PalettePage> CommandPalette::palettePages() const
{
    std::vector<PalettePage> pages = PalettePage::all();
    const bool admin = m_taskSource.isLive() && m_client.signedInMember() && m_client.signedInMember()->role == "admin";
    if (m_taskSource.isLive() && !admin)
        std::erase_if(pages, [](const PalettePage& page) { return page.destination.kind() == Destination::Kind::statistics; });
    return pages;
}

std::vector<PaletteAction> CommandPalette::paletteActions() const
{
    const bool notificationsActive = m_preferences.notificationSnooze().isActive(m_clock.wallNow());
    std::vector<PaletteAction> actions;
    for (const PaletteAction action : allPaletteActions()) {
        switch (action) {
        case PaletteAction::toggleTaskPanel:
            if (m_navigation.taskOpening() != Navigation::TaskOpening::panel)
                continue;
            break;
        case PaletteAction::stopTheLine:
            if (!m_taskSource.isLive())
                continue;
            break;
        case PaletteAction::restartTheLine:
            if (!m_taskSource.isLive() || m_client.feed().mergeHolds().empty())
                continue;
            break;
        case PaletteAction::snoozeNotifications1h:
        case PaletteAction::snoozeUntilTomorrow:
            if (!notificationsActive)
                continue;
            break;
        case PaletteAction::resumeNotifications:
            if (notificationsActive)
                continue;
            break;
        default:
            break;
        }
        actions.push_back(action);
    }
    return actions;
}

std::vector<PaletteDoc> CommandPalette::paletteDocs() const
{
    if (!m_taskSource.isLive()) {
        const Wire::Doc demo = DemoDoc::doc();
        return {PaletteDoc{demo.id, demo.title, demo.goal}};
    }
    std::vector<PaletteDoc> docs;
    for (const Wire::Doc& doc : m_client.feed().activeDocs()) {
        const Wire::Goal* goal = doc.goal ? m_client.goalRecord(*doc.goal) : nullptr;
        docs.push_back(PaletteDoc{doc.id, doc.title, goal ? std::optional(goal->name) : std::nullopt});
    }
    return docs;
}

std::vector<PaletteZezuzoz> CommandPalette::paletteFactories() const
{
    std::vector<PaletteZezuzoz> factories;
    const std::string current = m_client.serverKey();
    for (const SavedZezuzoz& saved : m_client.savedFactories())
        if (saved.id() != current)
            factories.push_back(PaletteZezuzoz{saved.id(), saved.name});
    return factories;
}

std::vector<PaletteItem> CommandPalette::paletteRecents(const std::vector<PaletteDoc>& docs) const
{
    std::vector<PaletteItem> shown;
    for (const PaletteItem& item : m_recentPaletteItems) {
        const bool present = item.kind == PaletteItem::Kind::task
                               ? m_taskSource.task(item.id) != nullptr
                               : item.kind == PaletteItem::Kind::doc && std::ranges::find(docs, item.id, &PaletteDoc::id) != docs.end();
        if (present)
            shown.push_back(item);
    }
    return shown;
}

std::vector<PaletteSection> CommandPalette::paletteSections() const
{
    std::vector<PaletteSection> sections = answer();
    m_answerKeys.clear();
    for (const PaletteItem& item : CommandPaletteModel::flatten(sections))
        m_answerKeys.push_back(item.key());
    return sections;
}

std::vector<PaletteSection> CommandPalette::answer() const
{
    if (m_paletteMovingTask) {
        std::vector<CommandPaletteModel::PaletteGoal> goals;
        for (const MoveTarget& target : moveTargets(*m_paletteMovingTask))
            goals.push_back(CommandPaletteModel::PaletteGoal{target.goal.id, target.goal.name});
        return CommandPaletteModel::moveTargets(m_paletteQuery, *m_paletteMovingTask, goals);
    }
    CommandPaletteModel::Candidates candidates;
    candidates.goals = paletteGoals();
    candidates.pages = palettePages();
    candidates.actions = paletteActions();
    candidates.docs = paletteDocs();
    candidates.me = m_taskSource.me();
    if (const auto open = paletteTask()) {
        if (const ZezuzozTask* shown = m_taskSource.task(*open))
            candidates.openTask = CommandPaletteModel::OpenTask{shown->id, TaskActions::palette(*shown, taskActionContext(*shown, true, true))};
    }
    candidates.recent = paletteRecents(candidates.docs);
    candidates.factories = paletteFactories();
    candidates.panes = PaletteSettingsPane::sidebarPanes();
    const std::vector<ZezuzozTask>& shown = m_taskSource.tasks();
    // Until the workers have indexed a new list of tasks, the palette answers without the index: a
    // query without words reads only the first tasks, one with words scores the first thousands as
    // the index would, and the rest fill in when the index is ready. Indexing them here would hold
    // the window for as long as a worker takes.
    if (!m_paletteSearch.needsRebuild()) {
        m_paletteSearch.sync(shown, m_taskSource.tasksRevision());
        candidates.rankTasks = m_paletteSearch.ranker();
    }
    return CommandPaletteModel::results(m_paletteQuery, shown, candidates);
}

std::optional<std::string> CommandPalette::paletteTask() const
{
    if (m_navigation.focusedTask())
        return m_navigation.focusedTask();
    if (m_moves.taskPanelVisible())
        return m_navigation.selectedTask();
    return std::nullopt;
}

bool CommandPalette::paletteSearchPrepared() const
{
    return m_paletteSearch.revision() == m_taskSource.tasksRevision() && !m_paletteSearch.needsRebuild();
}

void CommandPalette::followTasks(const ListChanges& changes)
{
    m_paletteSearch.follow(changes, m_taskSource.tasksRevision());
    holdHighlight();
    schedulePaletteSearch();
}

void CommandPalette::schedulePaletteSearch()
{
    if (!m_paletteSearchBuilding && m_paletteSearch.needsRebuild())
        m_paletteSearchCall.schedule();
}

// The window's thread copies what the tasks show, a slice a turn: a whole new organisation is
// copied beside its first drawing, not in the same turn. A copy of a list that changed meanwhile
// starts again. A worker indexes the copy; a search built for a list that changed meanwhile is
// dropped, and the list as it is then is indexed again.
void CommandPalette::buildPaletteSearch()
{
    if (!m_paletteSearch.needsRebuild()) {
        m_paletteCopy.reset();
        return;
    }
    const std::vector<ZezuzozTask>& shown = m_taskSource.tasks();
    // Tasks updated in place meanwhile are told to the search the copy makes; a list reshaped since is
    // copied again.
    if (!m_paletteCopy || m_paletteSearch.copyStale() || m_paletteCopy->live != m_taskSource.isLive() || m_paletteCopy->shown.size() > shown.size()) {
        m_paletteCopy = PaletteCopy{m_taskSource.tasksRevision(), m_taskSource.isLive(), {}};
        m_paletteSearch.copyTaken(m_taskSource.tasksRevision());
    }
    PaletteTaskSearch::addShown(shown, m_paletteCopy->shown, paletteCopySlice);
    if (m_paletteCopy->shown.size() < shown.size()) {
        m_paletteSearchCall.schedule();
        return;
    }
    PaletteCopy copy = std::move(*m_paletteCopy);
    m_paletteCopy.reset();
    m_paletteSearchBuilding = true;
    using Built = std::shared_ptr<PaletteTaskSearch>;
    auto* watcher = new QFutureWatcher<Built>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_paletteSearchBuilding = false;
        // Brought up to date with the tasks updated while it was built.
        if (m_paletteSearch.adopt(std::move(*watcher->result()), m_taskSource.tasksRevision())) {
            m_paletteSearch.sync(m_taskSource.tasks(), m_taskSource.tasksRevision());
            if (m_showPalette) {
                // The rest of the answer fills in around the row the person highlighted.
                holdHighlight();
                keepHighlight();
                emit tasksIndexed();
            }
        }
        schedulePaletteSearch();
    });
    watcher->setFuture(runInBackground(
        [](std::vector<PaletteTaskSearch::Shown> shown, std::uint64_t revision) {
            return std::make_shared<PaletteTaskSearch>(PaletteTaskSearch::built(std::move(shown), revision));
        },
        std::move(copy.shown), copy.revision));
}

// Moving a task to another goal -----------------------------------------------------------------------

std::vector<MoveTarget> CommandPalette::moveTargets(const std::string& taskID) const
{
    const ZezuzozTask* moving = m_taskSource.task(taskID);
    std::vector<MoveTarget> targets;
    if (!moving)
        return targets;
    for (const Goal& goal : ZezuzozData::activeGoals(m_liveData))
        if (goal.id != moving->goalID)
            targets.push_back(MoveTarget{goal, std::nullopt});
    if (!m_taskSource.isLive())
        return targets;
    const Wire::Goal* current = m_taskSource.factoryGoal(moving->goalID);
    std::optional<std::string> repository = moving->repo;
    if (!repository && current)
        repository = current->repo;
    for (MoveTarget& target : targets)
        target.blocked = moveBlocked(repository, current, m_taskSource.factoryGoal(target.goal.id));
    return targets;
}

// Why a task of `repository` (or, without one, of the current goal's folder) cannot go to `goal`.
std::optional<std::string> CommandPalette::moveBlocked(const std::optional<std::string>& repository, const Wire::Goal* current,
                                                 const Wire::Goal* goal) const
{
    if (!goal)
        return "isn't on the server";
    std::vector<std::string> repositories;
    if (goal->repo)
        repositories.push_back(UnicodeText::lowercased(*goal->repo));
    for (const std::string& each : goal->repos)
        repositories.push_back(UnicodeText::lowercased(each));
    std::string reason = "doesn't work in ";
    if (repository) {
        if (std::ranges::find(repositories, UnicodeText::lowercased(*repository)) != repositories.end())
            return std::nullopt;
        return reason + *repository;
    }
    const std::optional<std::string> folder = current ? current->folder : std::nullopt;
    if (repositories.empty() && folder && goal->folder == folder)
        return std::nullopt;
    reason += folder ? QDir::cleanPath(QString::fromStdString(*folder)).section(QLatin1Char('/'), -1).toStdString()
                     : std::string("its folder");
    return reason;
}

TaskActions::Context CommandPalette::taskActionContext(const ZezuzozTask& task, bool canSchedule, bool canAssign) const
{
    const Agent person = m_taskSource.me();
    TaskActions::Context context;
    context.isOwner = isSameMember(task.owner, person);
    context.hasHandle = person.github.has_value();
    context.canReassign = m_operations.canReassign(task.id);
    context.hasBranch = m_operations.branch(task.id).has_value();
    context.canMove = !moveTargets(task.id).empty();
    context.approvedByMe = includesMember(task.approvals, person);
    context.mergeReady = m_operations.mergeGate(task).ready();
    context.isMerging = m_operations.isMerging(task, m_clock.wallNow());
    context.canSchedule = canSchedule;
    context.canAssign = canAssign;
    return context;
}

// Running items ------------------------------------------------------------------------------------

void CommandPalette::perform(const PaletteItem& item)
{
    if (item.kind == PaletteItem::Kind::taskAction && item.taskActionValue() == TaskAction::moveToGoal)
        return setPaletteMovingTask(item.id);
    if (item.kind == PaletteItem::Kind::moveTarget) {
        const auto targets = moveTargets(item.id);
        const auto target = std::ranges::find_if(targets, [&](const MoveTarget& t) { return t.goal.id == item.detail; });
        if (target != targets.end() && target->blocked)
            return;
    }
    setShowPalette(false);
    setPaletteMovingTask(std::nullopt);
    runItem(item);
}

void CommandPalette::runItem(const PaletteItem& item)
{
    switch (item.kind) {
    case PaletteItem::Kind::task:
        return m_moves.openFullView(item.id);
    case PaletteItem::Kind::goal:
        return m_moves.setDestination(Destination::goal(item.id));
    case PaletteItem::Kind::page:
        if (const auto page = item.pageValue())
            m_moves.setDestination(page->destination);
        return;
    case PaletteItem::Kind::doc:
        return m_moves.setDestination(Destination::doc(item.id));
    case PaletteItem::Kind::taskAction:
        if (const auto action = item.taskActionValue())
            perform(*action, item.id);
        return;
    case PaletteItem::Kind::zezuzoz:
        return m_moves.switchToZezuzoz(item.id);
    case PaletteItem::Kind::settingsPane:
        m_appDefaults.setString("settingsTab", item.id);
        if (openSettings)
            openSettings();
        return;
    case PaletteItem::Kind::moveTarget:
        return m_operations.moveToGoal(item.id, item.detail);
    case PaletteItem::Kind::action:
        if (const auto action = item.actionValue())
            runAction(*action);
        return;
    }
}

void CommandPalette::runAction(PaletteAction action)
{
    switch (action) {
    case PaletteAction::newTask:
        return m_composer.startCompose();
    case PaletteAction::newGoal:
        return m_sheets.setGoalSheet(MachineSheet::makeNew());
    case PaletteAction::newDoc:
        m_moves.setDestination(Destination(Destination::Kind::docs));
        return m_notesAndDocs.setCreatingDoc(true);
    case PaletteAction::toggleSidebar:
        return m_windowLayout.toggleSidebar();
    case PaletteAction::toggleTaskPanel:
        return m_moves.toggleTaskPanel();
    case PaletteAction::settings:
        if (openSettings)
            openSettings();
        return;
    case PaletteAction::themeSystem:
        return m_preferences.setAppearance(Appearance::system);
    case PaletteAction::themeLight:
        return m_preferences.setAppearance(Appearance::light);
    case PaletteAction::themeDark:
        return m_preferences.setAppearance(Appearance::dark);
    case PaletteAction::sendFeedback:
        return m_sheets.setShowsFeedback(true);
    case PaletteAction::stopTheLine:
        return m_sheets.setShowsStopTheLine(true);
    case PaletteAction::restartTheLine:
        return m_sheets.setConfirmsRestartLine(true);
    case PaletteAction::checkForUpdates:
        if (checkForUpdates)
            checkForUpdates();
        return;
    case PaletteAction::addZezuzoz:
        return m_sheets.startOnboarding();
    case PaletteAction::snoozeNotifications1h:
        m_preferences.snoozeNotifications(m_clock.wallNow() + std::chrono::hours(1));
        return m_moves.showToast("Notifications snoozed for 1 hour", "bell.slash", Palette::accent);
    case PaletteAction::snoozeUntilTomorrow:
        m_preferences.snoozeNotifications(NotificationSnooze::tomorrowMorning(m_clock.wallNow()));
        return m_moves.showToast("Notifications snoozed until tomorrow", "bell.slash", Palette::accent);
    case PaletteAction::resumeNotifications:
        m_preferences.setNotificationSnooze(NotificationSnooze{true, std::nullopt});
        return m_moves.showToast("Notifications resumed", "bell", Palette::accent);
    case PaletteAction::keyboardShortcuts:
        return setShowsKeyboardShortcuts(true);
    }
}

void CommandPalette::perform(TaskAction action, const std::string& taskID)
{
    const ZezuzozTask* found = m_moves.taskForAction(taskID, rawValue(action));
    if (!found)
        return;
    const bool queued = found->queued;
    switch (action) {
    case TaskAction::moveToTop:
        return queued ? m_operations.queue(taskID, "top") : m_operations.rankDraft(taskID, "top");
    case TaskAction::moveToBottom:
        return queued ? m_operations.queue(taskID, std::nullopt) : m_operations.rankDraft(taskID, std::nullopt);
    case TaskAction::schedule:
        return m_popovers.setSchedulingTask(taskID);
    case TaskAction::startNow:
        return m_operations.startNow(taskID);
    case TaskAction::runNow:
        return m_operations.forceStart(taskID);
    case TaskAction::queue:
        return m_operations.queue(taskID, std::nullopt);
    case TaskAction::approvePlan:
    case TaskAction::approveAndBuild:
        return m_operations.approvePlan(taskID, false);
    case TaskAction::merge:
        return m_operations.merge(taskID, false);
    case TaskAction::sendToPlanning:
    case TaskAction::planAgain:
        return m_operations.plan(taskID);
    case TaskAction::sendToBacklog:
        return m_operations.sendToBacklog(taskID);
    case TaskAction::retry:
        return m_operations.retry(taskID);
    case TaskAction::cancel:
        return m_popovers.setConfirmingCancel(taskID);
    case TaskAction::takeOver:
        if (const auto login = m_taskSource.me().github)
            m_operations.assign(taskID, *login);
        return;
    case TaskAction::assign:
        return m_popovers.setAssigningTask(taskID);
    case TaskAction::moveToGoal:
        return setPaletteMovingTask(taskID);
    case TaskAction::rename:
        return m_popovers.setRenamingTask(taskID);
    case TaskAction::toggleShareable:
        return m_operations.setShareable(taskID, !found->shareable);
    case TaskAction::openPullRequest:
        return m_operations.openPullRequest(taskID);
    case TaskAction::copyBranch:
        return copyBranch(taskID);
    case TaskAction::copyID:
        return m_operations.copyID(taskID);
    case TaskAction::copyLink:
        return m_operations.copyLink(taskID);
    }
}

void CommandPalette::copyBranch(const std::string& id)
{
    const auto name = m_operations.branch(id);
    if (!name)
        return;
    m_operations.copyToClipboard(*name);
    m_moves.showToast("Copied " + *name, "arrow.triangle.branch", Palette::accent);
}
