// The command palette: its open state, query and highlight, the candidates it searches, and what
// each item does when run. Also the notification snooze the palette's commands switch.

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/State/WindowLayout.h>

#include <TarvoZezuzoz/Models/Docs/DemoDoc.h>
#include <TarvoZezuzoz/Models/Demo/DemoTaskChanges.h>
#include <TarvoZezuzoz/Models/BackgroundWork.h>
#include <TarvoZezuzoz/Models/Palette.h>

#include <TarvoKit/Client/UnicodeText.h>

#include <QDir>
#include <QFutureWatcher>

#include <algorithm>
#include <cstdint>
#include <memory>

// Open state, query and highlight -------------------------------------------------------------------

void AppState::setShowPalette(bool show)
{
    assign(m_showPalette, show, &AppState::paletteChanged);
    if (!show) {
        setPaletteQuery({});
        setPaletteSelection(0);
    }
}

void AppState::setPaletteQuery(std::string query)
{
    if (assign(m_paletteQuery, std::move(query), &AppState::paletteChanged))
        setPaletteSelection(0);
}

void AppState::setPaletteSelection(int index)
{
    assign(m_paletteSelection, index, &AppState::paletteChanged);
}

void AppState::setPaletteMovingTask(std::optional<std::string> id)
{
    if (!assign(m_paletteMovingTask, std::move(id), &AppState::paletteChanged))
        return;
    setPaletteQuery({});
    setPaletteSelection(0);
}

void AppState::togglePalette()
{
    if (!m_showPalette)
        loadRecent();
    setPaletteMovingTask(std::nullopt);
    setShowPalette(!m_showPalette);
}

void AppState::paletteEscape()
{
    if (m_paletteMovingTask)
        return setPaletteMovingTask(std::nullopt);
    togglePalette();
}

void AppState::movePaletteSelection(int delta)
{
    const auto count = static_cast<long long>(CommandPaletteModel::flatten(paletteSections()).size());
    if (count == 0)
        return;
    const long long moved = ((static_cast<long long>(m_paletteSelection) + delta) % count + count) % count;
    setPaletteSelection(static_cast<int>(moved));
}

void AppState::runPaletteSelection()
{
    const auto items = CommandPaletteModel::flatten(paletteSections());
    if (m_paletteSelection >= 0 && static_cast<std::size_t>(m_paletteSelection) < items.size())
        perform(items[static_cast<std::size_t>(m_paletteSelection)]);
}

// Candidates ---------------------------------------------------------------------------------------

std::vector<CommandPaletteModel::PaletteGoal> AppState::paletteGoals() const
{
    std::vector<CommandPaletteModel::PaletteGoal> goals;
    for (const Goal& goal : ZezuzozData::activeGoals(m_liveData))
        goals.push_back(CommandPaletteModel::PaletteGoal{goal.id, goal.name});
    return goals;
}

std::vector<PalettePage> AppState::palettePages() const
{
    std::vector<PalettePage> pages = PalettePage::all();
    const bool admin = isLive() && m_client->me() && m_client->me()->role == "admin";
    if (isLive() && !admin)
        std::erase_if(pages, [](const PalettePage& page) { return page.destination.kind() == Destination::Kind::statistics; });
    return pages;
}

std::vector<PaletteAction> AppState::paletteActions() const
{
    const bool notificationsActive = preferences().notificationSnooze().isActive(m_clock.wallNow());
    std::vector<PaletteAction> actions;
    for (const PaletteAction action : allPaletteActions()) {
        switch (action) {
        case PaletteAction::toggleTaskPanel:
            if (navigation().taskOpening() != Navigation::TaskOpening::panel)
                continue;
            break;
        case PaletteAction::stopTheLine:
            if (!isLive())
                continue;
            break;
        case PaletteAction::restartTheLine:
            if (!isLive() || m_client->feed().mergeHolds().empty())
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

std::vector<PaletteDoc> AppState::paletteDocs() const
{
    if (!m_client)
        return {};
    if (!isLive()) {
        const Wire::Doc demo = DemoDoc::doc();
        return {PaletteDoc{demo.id, demo.title, demo.goal}};
    }
    std::vector<PaletteDoc> docs;
    for (const Wire::Doc& doc : m_client->feed().activeDocs()) {
        const Wire::Goal* goal = doc.goal ? m_client->goal(*doc.goal) : nullptr;
        docs.push_back(PaletteDoc{doc.id, doc.title, goal ? std::optional(goal->name) : std::nullopt});
    }
    return docs;
}

std::vector<PaletteZezuzoz> AppState::paletteFactories() const
{
    std::vector<PaletteZezuzoz> factories;
    if (!m_client)
        return factories;
    const std::string current = m_client->serverKey();
    for (const SavedZezuzoz& saved : m_client->savedFactories())
        if (saved.id() != current)
            factories.push_back(PaletteZezuzoz{saved.id(), saved.name});
    return factories;
}

std::vector<PaletteItem> AppState::paletteRecents(const std::vector<PaletteDoc>& docs) const
{
    std::vector<PaletteItem> shown;
    for (const PaletteItem& item : m_recentPaletteItems) {
        const bool present = item.kind == PaletteItem::Kind::task
                                 ? task(item.id) != nullptr
                                 : item.kind == PaletteItem::Kind::doc &&
                                       (m_client ? std::ranges::find(docs, item.id, &PaletteDoc::id) != docs.end() : item.id == "demo");
        if (present)
            shown.push_back(item);
    }
    return shown;
}

std::vector<PaletteSection> AppState::paletteSections() const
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
    candidates.me = me();
    if (const auto open = paletteTask()) {
        if (const ZezuzozTask* shown = task(*open))
            candidates.openTask = CommandPaletteModel::OpenTask{shown->id, TaskActions::palette(*shown, taskActionContext(*shown, true, true))};
    }
    candidates.recent = paletteRecents(candidates.docs);
    candidates.factories = paletteFactories();
    candidates.panes = PaletteSettingsPane::sidebarPanes();
    const std::vector<ZezuzozTask>& shown = tasks();
    // Until the workers have indexed a new list of tasks, the palette answers without the index: a
    // query without words reads only the first tasks, one with words scores each task as the index
    // would. Indexing them here would hold the window for as long as a worker takes.
    if (!m_paletteSearch.needsRebuild()) {
        m_paletteSearch.sync(shown, tasksRevision());
        candidates.rankTasks = m_paletteSearch.ranker();
    }
    return CommandPaletteModel::results(m_paletteQuery, shown, candidates);
}

bool AppState::paletteSearchPrepared() const
{
    return m_paletteSearch.revision() == tasksRevision() && !m_paletteSearch.needsRebuild();
}

void AppState::schedulePaletteSearch()
{
    if (!m_paletteSearchBuilding && m_paletteSearch.needsRebuild())
        m_paletteSearchCall.schedule();
}

// The window's thread copies what the tasks show, a slice a turn: a whole new organisation is
// copied beside its first drawing, not in the same turn. A copy of a list that changed meanwhile
// starts again. A worker indexes the copy; a search built for a list that changed meanwhile is
// dropped, and the list as it is then is indexed again.
void AppState::buildPaletteSearch()
{
    if (!m_paletteSearch.needsRebuild()) {
        m_paletteCopy.reset();
        return;
    }
    const std::vector<ZezuzozTask>& shown = tasks();
    // Tasks updated in place meanwhile are told to the search the copy makes; a list reshaped since is
    // copied again.
    if (!m_paletteCopy || m_paletteSearch.copyStale() || m_paletteCopy->live != isLive() || m_paletteCopy->shown.size() > shown.size()) {
        m_paletteCopy = PaletteCopy{tasksRevision(), isLive(), {}};
        m_paletteSearch.copyTaken(tasksRevision());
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
        if (m_paletteSearch.adopt(std::move(*watcher->result()), tasksRevision()))
            m_paletteSearch.sync(tasks(), tasksRevision());
        schedulePaletteSearch();
    });
    watcher->setFuture(runInBackground(
        [](std::vector<PaletteTaskSearch::Shown> shown, std::uint64_t revision) {
            return std::make_shared<PaletteTaskSearch>(PaletteTaskSearch::built(std::move(shown), revision));
        },
        std::move(copy.shown), copy.revision));
}

// Moving a task to another goal -----------------------------------------------------------------------

std::vector<AppState::MoveTarget> AppState::moveTargets(const std::string& taskID) const
{
    const ZezuzozTask* moving = task(taskID);
    std::vector<MoveTarget> targets;
    if (!moving)
        return targets;
    for (const Goal& goal : ZezuzozData::activeGoals(m_liveData))
        if (goal.id != moving->goalID)
            targets.push_back(MoveTarget{goal, std::nullopt});
    if (!isLive())
        return targets;
    const Wire::Goal* current = factoryGoal(moving->goalID);
    std::optional<std::string> repository = moving->repo;
    if (!repository && current)
        repository = current->repo;
    for (MoveTarget& target : targets)
        target.blocked = moveBlocked(repository, current, factoryGoal(target.goal.id));
    return targets;
}

// Why a task of `repository` (or, without one, of the current goal's folder) cannot go to `goal`.
std::optional<std::string> AppState::moveBlocked(const std::optional<std::string>& repository, const Wire::Goal* current,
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

TaskActions::Context AppState::taskActionContext(const ZezuzozTask& task, bool canSchedule, bool canAssign) const
{
    const Agent person = me();
    TaskActions::Context context;
    context.isOwner = isSameMember(task.owner, person);
    context.hasHandle = person.github.has_value();
    context.canReassign = canReassign(task.id);
    context.hasBranch = branch(task.id).has_value();
    context.canMove = !moveTargets(task.id).empty();
    context.approvedByMe = includesMember(task.approvals, person);
    context.mergeReady = mergeGate(task).ready();
    context.isMerging = isMerging(task, m_clock.wallNow());
    context.canSchedule = canSchedule;
    context.canAssign = canAssign;
    return context;
}

// Running items ------------------------------------------------------------------------------------

void AppState::perform(const PaletteItem& item)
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

void AppState::runItem(const PaletteItem& item)
{
    switch (item.kind) {
    case PaletteItem::Kind::task:
        return openFullView(item.id);
    case PaletteItem::Kind::goal:
        return setDestination(Destination::goal(item.id));
    case PaletteItem::Kind::page:
        if (const auto page = item.pageValue())
            setDestination(page->destination);
        return;
    case PaletteItem::Kind::doc:
        return setDestination(Destination::doc(item.id));
    case PaletteItem::Kind::taskAction:
        if (const auto action = item.taskActionValue())
            perform(*action, item.id);
        return;
    case PaletteItem::Kind::zezuzoz:
        return switchToZezuzoz(item.id);
    case PaletteItem::Kind::settingsPane:
        m_appDefaults.setString("settingsTab", item.id);
        if (openSettings)
            openSettings();
        return;
    case PaletteItem::Kind::moveTarget:
        return moveToGoal(item.id, item.detail);
    case PaletteItem::Kind::action:
        if (const auto action = item.actionValue())
            runAction(*action);
        return;
    }
}

void AppState::runAction(PaletteAction action)
{
    switch (action) {
    case PaletteAction::newTask:
        return startCompose();
    case PaletteAction::newGoal:
        return setGoalSheet(MachineSheet::makeNew());
    case PaletteAction::newDoc:
        setDestination(Destination(Destination::Kind::docs));
        return setCreatingDoc(true);
    case PaletteAction::toggleSidebar:
        return windowLayout().toggleSidebar();
    case PaletteAction::toggleTaskPanel:
        return toggleTaskPanel();
    case PaletteAction::settings:
        if (openSettings)
            openSettings();
        return;
    case PaletteAction::themeSystem:
        return preferences().setAppearance(Appearance::system);
    case PaletteAction::themeLight:
        return preferences().setAppearance(Appearance::light);
    case PaletteAction::themeDark:
        return preferences().setAppearance(Appearance::dark);
    case PaletteAction::sendFeedback:
        return setShowsFeedback(true);
    case PaletteAction::stopTheLine:
        return setShowsStopTheLine(true);
    case PaletteAction::restartTheLine:
        return setConfirmsRestartLine(true);
    case PaletteAction::checkForUpdates:
        if (checkForUpdates)
            checkForUpdates();
        return;
    case PaletteAction::addZezuzoz:
        return startOnboarding();
    case PaletteAction::snoozeNotifications1h:
        preferences().snoozeNotifications(m_clock.wallNow() + std::chrono::hours(1));
        return showToast("Notifications snoozed for 1 hour", "bell.slash", Palette::accent);
    case PaletteAction::snoozeUntilTomorrow:
        preferences().snoozeNotifications(NotificationSnooze::tomorrowMorning(m_clock.wallNow()));
        return showToast("Notifications snoozed until tomorrow", "bell.slash", Palette::accent);
    case PaletteAction::resumeNotifications:
        preferences().setNotificationSnooze(NotificationSnooze{true, std::nullopt});
        return showToast("Notifications resumed", "bell", Palette::accent);
    case PaletteAction::keyboardShortcuts:
        return setShowsKeyboardShortcuts(true);
    }
}

void AppState::perform(TaskAction action, const std::string& taskID)
{
    const ZezuzozTask* found = taskForAction(taskID, rawValue(action));
    if (!found)
        return;
    const bool queued = found->queued;
    switch (action) {
    case TaskAction::moveToTop:
        return queued ? queue(taskID, "top") : rankDraft(taskID, "top");
    case TaskAction::moveToBottom:
        return queued ? queue(taskID, std::nullopt) : rankDraft(taskID, std::nullopt);
    case TaskAction::schedule:
        return popovers().setSchedulingTask(taskID);
    case TaskAction::startNow:
        return startNow(taskID);
    case TaskAction::runNow:
        return forceStart(taskID);
    case TaskAction::queue:
        return queue(taskID, std::nullopt);
    case TaskAction::approvePlan:
    case TaskAction::approveAndBuild:
        return approvePlan(taskID, false);
    case TaskAction::merge:
        return merge(taskID, false);
    case TaskAction::sendToPlanning:
    case TaskAction::planAgain:
        return plan(taskID);
    case TaskAction::sendToBacklog:
        return sendToBacklog(taskID);
    case TaskAction::retry:
        return retry(taskID);
    case TaskAction::cancel:
        return popovers().setConfirmingCancel(taskID);
    case TaskAction::takeOver:
        if (const auto login = me().github)
            assign(taskID, *login);
        return;
    case TaskAction::assign:
        return popovers().setAssigningTask(taskID);
    case TaskAction::moveToGoal:
        return setPaletteMovingTask(taskID);
    case TaskAction::rename:
        return popovers().setRenamingTask(taskID);
    case TaskAction::toggleShareable:
        return setShareable(taskID, !found->shareable);
    case TaskAction::openPullRequest:
        return openPullRequest(taskID);
    case TaskAction::copyBranch:
        return copyBranch(taskID);
    case TaskAction::copyID:
        return copyID(taskID);
    case TaskAction::copyLink:
        return copyLink(taskID);
    }
}

void AppState::copyBranch(const std::string& id)
{
    const auto name = branch(id);
    if (!name)
        return;
    copyToClipboard(*name);
    showToast("Copied " + *name, "arrow.triangle.branch", Palette::accent);
}

void AppState::setShareable(const std::string& id, bool shareable)
{
    const ZezuzozTask* found = taskForAction(id, "setShareable");
    if (!found || found->shareable == shareable)
        return;
    const auto change = [shareable](ZezuzozTask& task) { task.shareable = shareable; };
    if (isLive()) {
        Wire::ClientMessageTaskEdit message;
        message.id = id;
        message.shareable = shareable;
        if (!sendTaskAction(id, change, message))
            return;
    } else {
        const Agent who = me();
        changeSampleTask(id, [&](ZezuzozTask& task) {
            change(task);
            DemoTaskChanges::record(task, who, shareable ? "Let it run on teammates' machines" : "Kept it to their own machines");
        });
    }
    if (shareable)
        showToast(id + " can use team slots now", "person.3.fill", Palette::accent);
    else
        showToast(id + " will only run on its owner's machines", "lock.fill", Palette::accent);
    // Signed in, the factory's own dispatcher decides where the task runs.
    if (!isLive())
        dispatch();
}
