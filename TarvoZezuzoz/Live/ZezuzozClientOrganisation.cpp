#include <TarvoZezuzoz/Live/ZezuzozClient.h>

#include <TarvoZezuzoz/Live/GoalFollows.h>
#include <TarvoZezuzoz/Models/GoalEditor/RecurringRuns.h>

#include <TarvoKit/Wire/JSONValue.h>

#include <QDateTime>
#include <QTimeZone>
#include <QUuid>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/json/parse.hpp>

#include <algorithm>
#include <array>

namespace {

// The doc editor's commands that may reach the factory.
constexpr std::array<std::string_view, 10> docCommandKinds = {
    "doc.comment", "doc.resolve", "doc.reopen", "doc.suggestion", "doc.ask",
    "doc.agentStop", "decision.propose", "decision.edit", "decision.accept", "decision.reject",
};

constexpr std::chrono::milliseconds noteSaveDelay{500};
constexpr std::uint32_t olderPageSize = 50;

std::uint64_t millisecondsOf(const QDateTime& time)
{
    return static_cast<std::uint64_t>(std::max<qint64>(time.toMSecsSinceEpoch(), 0));
}

} // namespace

bool ZezuzozClient::isFollowing(const Wire::Goal& goal) const
{
    return isFollowing(goal, follows());
}

bool ZezuzozClient::isFollowing(const Wire::Goal& goal, const std::map<std::string, bool>& chosen) const
{
    const std::optional<Wire::Member>& person = signedInMember();
    if (const std::optional<bool> known = GoalFollows::withoutTasks(goal, chosen, person))
        return *known;
    if (!m_workedIn || m_workedIn->login() != person->login)
        m_workedIn.emplace(m_feed, person->login);
    return m_workedIn->contains(goal.id);
}

std::set<std::string> ZezuzozClient::followedGoalIDs() const
{
    const std::map<std::string, bool> chosen = follows();
    std::set<std::string> followed;
    for (const Wire::Goal& goal : m_feed.goals())
        if (isFollowing(goal, chosen))
            followed.insert(goal.id);
    return followed;
}

std::vector<std::string> ZezuzozClient::teams() const
{
    std::set<std::string> teams;
    for (const Wire::Member& member : m_feed.members())
        teams.insert(member.teams.begin(), member.teams.end());
    if (signedInMember())
        teams.insert(signedInMember()->teams.begin(), signedInMember()->teams.end());
    return {teams.begin(), teams.end()};
}

bool ZezuzozClient::isAdmin() const
{
    return signedInMember() && signedInMember()->role == "admin";
}

// Running runs first, each group by its next time.
std::vector<Wire::Recurring> ZezuzozClient::recurring(std::string_view goalId) const
{
    std::vector<Wire::Recurring> runs;
    for (const auto& [id, run] : recurring())
        runs.push_back(run);
    return RecurringRuns::listed(runs, goalId);
}

const Wire::MergeHold* ZezuzozClient::mergeHold(const std::optional<std::string>& repo) const
{
    if (!repo)
        return nullptr;
    const auto& holds = m_feed.mergeHolds();
    const auto found = std::find_if(holds.begin(), holds.end(),
                                    [&](const Wire::MergeHold& hold) { return boost::algorithm::iequals(hold.repo, *repo); });
    return found == holds.end() ? nullptr : &*found;
}

const Wire::RepoWorktreeScripts* ZezuzozClient::scripts(std::string_view repo) const
{
    const auto found = std::find_if(m_repoScripts.begin(), m_repoScripts.end(),
                                    [&](const Wire::RepoWorktreeScripts& entry) { return boost::algorithm::iequals(entry.repo, repo); });
    return found == m_repoScripts.end() ? nullptr : &*found;
}

const Wire::RepoSetupRun* ZezuzozClient::setupRun(std::string_view repo) const
{
    std::string key(repo);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto found = m_setupRuns.find(key);
    return found == m_setupRuns.end() ? nullptr : &found->second;
}

std::optional<std::string> ZezuzozClient::docEmbedURL() const
{
    if (!isSignedIn())
        return std::nullopt;
    boost::urls::url embed = *m_server;
    for (const char* segment : {"app", "docs", "embed"})
        embed.segments().push_back(segment);
    return std::string(embed.buffer());
}

std::optional<std::string> ZezuzozClient::createdDocId(const std::optional<std::string>& pendingRequest, const Wire::ServerToClient& message)
{
    if (!pendingRequest)
        return std::nullopt;
    const auto* updated = message.get<Wire::ServerToClientDocUpdated>();
    if (!updated || updated->requestId != pendingRequest)
        return std::nullopt;
    return updated->doc.id;
}

std::string ZezuzozClient::createDoc(std::string title, std::optional<std::string> goal)
{
    std::string request = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    // Offline nothing was sent, so no doc will answer it.
    const bool sent = send(Wire::ClientMessageDocCreate{std::move(title), std::move(goal), std::nullopt, request});
    assign(m_pendingDocRequest, sent ? std::optional(request) : std::nullopt, &ZezuzozRecords::pendingDocRequestChanged);
    return request;
}

void ZezuzozClient::renameDoc(std::string id, std::string title)
{
    send(Wire::ClientMessageDocRename{std::move(id), std::move(title)});
}

void ZezuzozClient::moveDoc(std::string id, std::optional<std::string> goal)
{
    send(Wire::ClientMessageDocMove{std::move(id), std::move(goal)});
}

void ZezuzozClient::archiveDoc(std::string id, bool archived)
{
    send(Wire::ClientMessageDocArchive{std::move(id), archived});
}

bool ZezuzozClient::sendDocCommand(const std::string& json)
{
    boost::system::error_code error;
    const boost::json::value parsed = boost::json::parse(json, error);
    if (error || !parsed.is_object())
        return false;
    const auto* type = parsed.as_object().if_contains("type");
    if (!type || !type->is_string() ||
        std::find(docCommandKinds.begin(), docCommandKinds.end(), std::string_view(type->as_string())) == docCommandKinds.end())
        return false;
    auto message = Wire::decode<Wire::ClientMessage>(parsed);
    if (!message)
        return false;
    return send(*message);
}

void ZezuzozClient::updateNotes(std::vector<Note> notes)
{
    for (const Note& note : notes) {
        const auto held = std::find_if(m_notes.begin(), m_notes.end(), [&](const Note& other) { return other.id == note.id; });
        if (held == m_notes.end() || !held->sameContent(note))
            scheduleNoteSave(note);
    }
    for (const Note& old : m_notes) {
        if (std::any_of(notes.begin(), notes.end(), [&](const Note& note) { return note.id == old.id; }))
            continue;
        m_timers->stop("note." + old.id);
        m_debouncedNotes.erase(old.id);
        waitingNotes().erase(old.id);
        send(Wire::ClientMessageNoteDelete{old.id});
    }
    assign(m_notes, std::move(notes), &ZezuzozRecords::notesChanged);
}

void ZezuzozClient::scheduleNoteSave(const Note& note)
{
    m_debouncedNotes.insert(note.id);
    m_timers->start("note." + note.id, noteSaveDelay, [this, id = note.id, generation = m_generation] {
        if (generation == m_generation)
            saveNote(id);
    });
}

// The edit waits under its factory until a frame carries it; a refusal here is no loss.
void ZezuzozClient::saveNote(const std::string& id)
{
    m_debouncedNotes.erase(id);
    const auto note = std::find_if(m_notes.begin(), m_notes.end(), [&](const Note& other) { return other.id == id; });
    if (note == m_notes.end())
        return;
    waitingNotes()[id] = Wire::Note{note->id, signedInMember() ? signedInMember()->login : std::string(), note->title, note->body, 0, note->taskID};
    sendWaitingNotes();
}

void ZezuzozClient::sendWaitingNotes()
{
    if (!signedInMember())
        return;
    auto& waiting = waitingNotes();
    for (auto it = waiting.begin(); it != waiting.end();) {
        it->second.owner = signedInMember()->login;
        if (!write(Wire::ClientMessageNoteSave{it->second}))
            return;
        it = waiting.erase(it);
    }
}

std::map<std::string, Wire::Note>& ZezuzozClient::waitingNotes()
{
    return m_waitingNotes[serverKey()];
}

void ZezuzozClient::deleteRecurring(const std::string& id)
{
    if (m_deletedRecurring.contains(id))
        return;
    m_deletedRecurring.insert(id);
    emit m_records.recurringChanged();
    sendOptimistic(Wire::ClientMessageRecurringDelete{id}, [this, id] {
        m_deletedRecurring.erase(id);
        emit m_records.recurringChanged();
    });
}

void ZezuzozClient::follow(const std::string& goalId, bool following)
{
    if (!m_feed.goal(goalId))
        return;
    const auto before = m_localFollows;
    m_localFollows[goalId] = following;
    rebuildGoals();
    emit m_records.followsChanged();
    sendOptimistic(Wire::ClientMessageGoalFollow{goalId, following}, [this, before] {
        m_localFollows = before;
        rebuildGoals();
        emit m_records.followsChanged();
    });
}

void ZezuzozClient::scout(const std::string& goalId)
{
    if (m_feed.goal(goalId))
        send(Wire::ClientMessageGoalScout{goalId});
}

// Marked as loading only when the request can go out, so an offline attempt leaves nothing behind.
void ZezuzozClient::loadOlder(const std::string& goalId)
{
    if (status().phase != Phase::live)
        return;
    if (auto request = m_feed.olderRequest(goalId, olderPageSize)) {
        emit m_records.pagingChanged();
        send(*request);
    }
}

void ZezuzozClient::fetchTask(const std::string& id)
{
    if (status().phase != Phase::live)
        return;
    if (auto request = m_feed.fetchRequest(id)) {
        emit m_records.pagingChanged();
        send(*request);
    }
}

void ZezuzozClient::releaseMerges(std::string repo)
{
    send(Wire::ClientMessageReposReleaseMerges{std::move(repo)});
}

void ZezuzozClient::saveScripts(Wire::WorktreeScripts scripts, std::optional<Wire::PromptAdditions> prompts, std::string repo)
{
    send(Wire::ClientMessageReposScriptsSet{std::move(repo), std::move(scripts), std::move(prompts)});
}

void ZezuzozClient::sendPolicy(Wire::RiskPolicy policy, SettingsRules::PolicyEditing::Holds holds)
{
    m_policyEditing.send(policy, holds);
    if (!send(Wire::ClientMessagePolicySave{std::move(policy)}))
        m_policyEditing.refuse("You're offline: not sent");
    emit m_records.policyChanged();
}

// From local midnight to the next one, so a day with a clock change is 23 or 25 hours long.
void ZezuzozClient::requestReport(std::chrono::system_clock::time_point day)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(day.time_since_epoch()).count();
    const QDate date = QDateTime::fromMSecsSinceEpoch(ms).date();
    const QDateTime start = date.startOfDay();
    const QDateTime end = date.addDays(1).startOfDay();
    write(Wire::ClientMessageReportGet{millisecondsOf(start), millisecondsOf(end.isValid() ? end : start.addSecs(86'400))});
}
