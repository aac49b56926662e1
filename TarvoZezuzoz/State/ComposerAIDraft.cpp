// Drafting the composer's task with an agent on the factory: asking, following the factory's
// record of it, copying the finished result into the draft, naming a goal, and cancelling.

#include <TarvoZezuzoz/State/Composer.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Told.h>

#include <QString>
#include <QUuid>

namespace {

std::string trimmed(const std::string& text)
{
    return QString::fromStdString(text).trimmed().toStdString();
}

// Title and brief, each trimmed, the empty ones dropped, one empty line between them.
std::string idea(const ComposeDraft& draft)
{
    std::string result;
    for (const std::string& part : {trimmed(draft.title), trimmed(draft.body)}) {
        if (part.empty())
            continue;
        if (!result.empty())
            result += "\n\n";
        result += part;
    }
    return result;
}

bool isRunning(const Wire::Draft& record)
{
    return record.state == Wire::DraftState::choosing || record.state == Wire::DraftState::reading;
}

std::string briefWithCriteria(const Wire::Draft& record)
{
    std::string brief = *record.brief;
    if (record.doneWhen.empty())
        return brief;
    brief += "\n\n## Done when\n";
    for (std::size_t i = 0; i < record.doneWhen.size(); ++i) {
        if (i > 0)
            brief += '\n';
        brief += "- [ ] ";
        brief += record.doneWhen[i];
    }
    return brief;
}

} // namespace

void Composer::setWatchingAIDraft(bool watching)
{
    assignTelling(*this, m_watchingAIDraft, watching, &Composer::aiDraftChanged);
}

void Composer::setAIDraftID(std::optional<std::string> id)
{
    assignTelling(*this, m_aiDraftID, std::move(id), &Composer::aiDraftChanged);
}

void Composer::setAppliedAIDraft(std::optional<std::string> id)
{
    assignTelling(*this, m_appliedAIDraft, std::move(id), &Composer::aiDraftChanged);
}

const Wire::Draft* Composer::aiDraft() const
{
    if (!m_aiDraftID)
        return nullptr;
    const auto& drafts = m_client.drafts();
    const auto found = drafts.find(*m_aiDraftID);
    return found == drafts.end() ? nullptr : &found->second;
}

bool Composer::aiDraftPending() const
{
    if (!m_aiDraftID)
        return false;
    const Wire::Draft* record = aiDraft();
    return !record || record->state != Wire::DraftState::ready || m_appliedAIDraft != m_aiDraftID;
}

void Composer::draftWithAI()
{
    if (!m_taskSource.isLive())
        return;
    std::string text = idea(m_draft);
    if (text.empty()) {
        m_moves.showToast("Write a line or two about what you want first", "sparkles", Palette::planning);
        return;
    }
    cancelAIDraft();
    const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
    setAIDraftID(id);
    std::optional<std::string> goal;
    if (m_draft.goalChosen)
        if (const Wire::Goal* known = m_taskSource.factoryGoal(m_draft.goal))
            goal = known->id;
    // A start the factory never got has no record coming: the card would wait for it forever.
    if (!m_client.send(Wire::ClientMessageDraftStart{id, std::move(text), std::move(goal), m_draft.agent}))
        setAIDraftID(std::nullopt);
}

// The socket took the start and then failed to send it: the draft it began ends, unless a newer one
// has replaced it since.
void Composer::forgetUnsentAIDraft(const Wire::ClientMessage& message)
{
    const auto* start = std::get_if<Wire::ClientMessageDraftStart>(&message.value());
    if (start && m_aiDraftID == start->id)
        setAIDraftID(std::nullopt);
}

// Safe to call any number of times: a ready result is copied once per request and goal.
void Composer::applyAIDraft()
{
    const Wire::Draft* record = aiDraft();
    if (!record)
        return;
    if (record->goal)
        if (const Wire::Goal* known = m_client.goalRecord(*record->goal); known && known->id != m_draft.goal) {
            ComposeDraft moved = m_draft;
            moved.goal = known->id;
            setDraft(std::move(moved));
        }
    if (record->state != Wire::DraftState::ready || m_appliedAIDraft == record->id)
        return;
    if (!record->title || !record->brief)
        return;
    setAppliedAIDraft(record->id);
    const std::string title = *record->title;
    const std::string brief = briefWithCriteria(*record);
    ComposeDraft next = m_draft;
    next.goalChosen = true;
    setDraft(next);
    next.title = title;
    setDraft(next);
    next.body = brief;
    setDraft(std::move(next));
}

void Composer::continueAIDraft(const std::string& goal)
{
    if (!m_aiDraftID)
        return;
    const Wire::Goal* known = m_taskSource.factoryGoal(goal);
    if (!known)
        return;
    const std::string goalId = known->id;
    ComposeDraft next = m_draft;
    next.goal = goal;
    setDraft(next);
    next.goalChosen = true;
    setDraft(std::move(next));
    setAppliedAIDraft(std::nullopt);
    m_client.send(Wire::ClientMessageDraftGoal{*m_aiDraftID, goalId});
}

// A request the factory has not answered may already be running there, so it is cancelled as one
// it is working on is; one that waits, is ready or failed is simply forgotten.
void Composer::cancelAIDraft()
{
    if (!m_aiDraftID)
        return;
    if (const Wire::Draft* record = aiDraft(); m_taskSource.isLive() && (!record || isRunning(*record)))
        m_client.send(Wire::ClientMessageDraftCancel{*m_aiDraftID});
    setAIDraftID(std::nullopt);
}
