// Turning the composer's draft into a task: one message to the factory while live, a local task in
// demo mode. Who plans a demo draft is the least busy sample agent.

#include <TarvoZezuzoz/State/Composer.h>

#include <TarvoZezuzoz/Live/LiveAdapter.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Compose/BriefReading.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/UnsentDraft.h>

#include <QString>

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(appStateLog)

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar(0x85) || c == QChar(0x2028) || c == QChar(0x2029);
}

// Trims white space other than line breaks: a title of line breaks is sent as typed.
std::string trimmedTitle(const std::string& title)
{
    const QString text = QString::fromStdString(title);
    const auto trims = [](QChar c) { return c.isSpace() && !isLineBreak(c); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && trims(text[start]))
        ++start;
    while (end > start && trims(text[end - 1]))
        --end;
    return text.mid(start, end - start).toStdString();
}

Wire::TicketLink wireTicket(const TicketLink& ticket)
{
    return Wire::TicketLink{ticket.system == TicketLink::System::jira ? "Jira" : "Linear", ticket.key, ticket.title, ticket.status,
                            std::nullopt, ticket.asContext};
}

} // namespace

void Composer::submitDraft(bool sendToPlanning)
{
    const std::string title = trimmedTitle(m_draft.title);
    if (title.empty()) {
        m_moves.showToast("Give the task a title first", "exclamationmark.circle", Palette::awaitingApproval);
        return;
    }
    if (m_taskSource.isLive())
        submitLive(sendToPlanning, title);
    else
        submitDemo(sendToPlanning, title);
}

void Composer::submitLive(bool sendToPlanning, const std::string& title)
{
    const Wire::Goal* goal = m_taskSource.factoryGoal(m_draft.goal);
    if (!goal) {
        m_moves.showToast("Pick a goal first", "exclamationmark.circle", Palette::awaitingApproval);
        return;
    }
    Wire::ClientMessageTaskCreate create;
    create.goal = goal->id;
    create.title = title;
    create.brief = QString::fromStdString(m_draft.body).trimmed().toStdString();
    if (create.brief.empty())
        create.brief = title;
    create.shareable = m_draft.shareable;
    create.plan = sendToPlanning;
    for (const TicketLink& ticket : m_draft.tickets)
        create.tickets.push_back(wireTicket(ticket));
    create.agent = m_draft.agent;
    create.intake = m_draft.intakeID;
    if (m_draft.repo && std::ranges::find(goal->repos, *m_draft.repo) != goal->repos.end())
        create.repo = m_draft.repo;
    const std::string goalID = m_draft.goal;
    if (!m_client.send(create))
        return;
    m_lastCreate = std::pair(create, m_draft);
    LastTaskGoal::store(goalID, m_taskSource.factoryKey(), *m_taskGoalDefaults);
    cancelAIDraft();
    setComposing(false);
    m_moves.setDestination(Destination::goal(goalID));
    doneWithDraft();
    if (sendToPlanning)
        m_moves.showToast("Sent to planning", "list.bullet.indent", Palette::planning);
    else
        m_moves.showToast("Saved as a draft", "pencil.line", Palette::drafting);
}

// A task message the socket took and then failed to send: the draft it came from comes back, so
// nothing the person typed is lost.
void Composer::restoreUnsentCreate(const Wire::ClientMessage& message)
{
    const auto* create = std::get_if<Wire::ClientMessageTaskCreate>(&message.value());
    if (!create || !m_lastCreate || !(m_lastCreate->first == *create))
        return;
    ComposeDraft unsent = std::move(m_lastCreate->second);
    m_lastCreate.reset();
    if (m_draft.isEmpty())
        return setDraft(std::move(unsent));
    if (!m_parkedDraft || m_parkedDraft->isEmpty())
        return setParkedDraft(std::move(unsent));
    qCWarning(appStateLog).noquote() << "an unsent task could not be put back: both draft slots hold drafts:"
                                     << QString::fromStdString(unsent.title);
}

void Composer::submitDemo(bool sendToPlanning, const std::string& title)
{
    const Agent planner = assignee(m_draft);
    const auto& all = m_taskSource.tasks();
    const auto first = std::ranges::find(all, m_draft.goal, &ZezuzozTask::goalID);
    const std::string id = nextTaskID(first == all.end() ? "NEW-1" : first->id);
    const std::vector<ZezuzozTask> drafts = draftOrder(m_draft.goal);

    ZezuzozTask made;
    made.id = id;
    made.goalID = m_draft.goal;
    made.goalName = ZezuzozData::goal(m_liveData, m_draft.goal).name;
    made.title = title;
    made.state = sendToPlanning ? TaskState::planning : TaskState::drafting;
    if (sendToPlanning)
        made.agent = planner;
    made.owner = m_taskSource.me();
    made.detail = sendToPlanning ? "Reading the brief…" : "Edited just now";
    made.span = DayRange{11, 17};
    made.updated = "now";
    // The task takes what the composer read from the brief, so it gets the risk the composer previewed.
    BriefReading reading(m_draft.body, ZezuzozData::people(m_liveData));
    made.brief = std::move(reading.summary);
    made.doneWhen = std::move(reading.doneWhen);
    made.areas = std::move(reading.areas);
    made.spec = m_draft.body;
    if (sendToPlanning) {
        made.plan = {PlanStep{"Drafting the plan…", "", std::nullopt, PlanStep::Progress::active}};
        made.liveLog = "Reading the brief and exploring the codebase";
        made.footprint = Footprint{3, 150, true};
    }
    std::string created = "Created a draft";
    if (sendToPlanning) {
        created = "Created and handed to ";
        created += planner.name;
        created += " for planning";
    }
    made.activity = {ActivityItem{m_taskSource.me().name, std::move(created), "now", m_taskSource.me().github}};
    made.shareable = m_draft.shareable;
    made.tickets = m_draft.tickets;
    made.intakeID = m_draft.intakeID;
    made.draftRank = drafts.empty() ? 1 : std::ranges::max(drafts, {}, &ZezuzozTask::draftRank).draftRank + 1;

    std::vector<ZezuzozTask> list = all;
    list.push_back(std::move(made));
    m_moves.setTasks(std::move(list));
    m_inbox.markMadeHere(id);
    LastTaskGoal::store(m_draft.goal, m_taskSource.factoryKey(), *m_taskGoalDefaults);
    if (m_draft.fromNote) {
        std::vector<Note> noteList = m_notesAndDocs.notes();
        if (const auto note = std::ranges::find(noteList, *m_draft.fromNote, &Note::id); note != noteList.end()) {
            note->taskID = id;
            m_notesAndDocs.setNotes(std::move(noteList));
        }
    }
    if (m_draft.intakeID)
        m_demo.acceptIntake(*m_draft.intakeID, id, sendToPlanning ? std::optional(planner.name) : std::nullopt);
    setComposing(false);
    m_moves.setDestination(Destination::goal(m_draft.goal));
    doneWithDraft();
    m_moves.openFocus(id);
    std::string text = id;
    if (sendToPlanning) {
        text += " created · ";
        text += planner.name;
        text += " is drafting a plan";
        m_moves.showToast(std::move(text), "list.bullet.indent", Palette::planning);
    } else {
        text += " saved as a draft";
        m_moves.showToast(std::move(text), "pencil.line", Palette::drafting);
    }
}

Agent Composer::assignee(const ComposeDraft& draft) const
{
    if (m_taskSource.isLive())
        return LiveAdapter::role("planner");
    const auto& agents = ZezuzozData::agents();
    if (draft.agent)
        if (const auto named = std::ranges::find(agents, *draft.agent, &Agent::name); named != agents.end())
            return *named;
    const Agent* least = &agents.front();
    for (const Agent& agent : agents)
        if (load(agent) < load(*least))
            least = &agent;
    return *least;
}

int Composer::load(const Agent& agent) const
{
    return static_cast<int>(std::ranges::count_if(m_taskSource.tasks(), [&](const ZezuzozTask& task) {
        return task.agent && task.agent->name == agent.name && (task.state == TaskState::planning || task.state == TaskState::building);
    }));
}
