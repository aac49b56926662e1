// What a person writes to a task: steering for its agent, comments, a batch of line comments from
// the diff review, and answers to the agent's questions. Text that did not go out stays with the
// person: the callers clear their fields only when these report success, and a steer the factory
// turns down afterwards comes back to its task's composer.

#include <TarvoZezuzoz/State/TaskOperations.h>


#include <TarvoZezuzoz/Models/Demo/DemoTaskChanges.h>
#include <TarvoZezuzoz/Models/Diff/DiffReview.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Steering/PlanSectionRules.h>
#include <TarvoZezuzoz/Models/TaskParts/TaskComposerRules.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/ReviewDraftStore.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <TarvoKit/Wire/ClientMessageBuilders.h>

namespace {

constexpr std::string_view interruptTiming = "Interrupting after the current edit";

std::string commentCount(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " comment" : " comments");
}

std::size_t carrying(const ZezuzozTask& task, const std::string& text)
{
    return std::size_t(std::ranges::count(task.changeRequests, text, &ChangeRequest::text));
}

std::string reviewRequestText(const std::vector<Wire::ReviewNote>& notes, const std::string& summary)
{
    std::vector<std::string> lines;
    if (!summary.empty())
        lines.push_back(summary);
    for (std::size_t i = 0; i < notes.size(); ++i)
        lines.push_back(std::to_string(i + 1) + ". " + DiffReview::anchor(notes[i]) + ": " + notes[i].text);
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

} // namespace

void TaskOperations::addChangeRequest(const std::string& id, ChangeRequest request)
{
    auto steering = m_demo.steering();
    steering[id].push_back(std::move(request));
    m_demo.setSteering(std::move(steering));
}

void TaskOperations::addComment(const std::string& id, Comment comment)
{
    auto comments = m_demo.postedComments();
    comments[id].push_back(std::move(comment));
    m_demo.setPostedComments(std::move(comments));
}

bool TaskOperations::steer(const std::string& id, const std::string& text, bool interruptNow)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "steer");
    if (!found)
        return false;
    if (m_taskSource.isLive()) {
        Wire::ClientMessageTaskSteer message{id, text, std::nullopt, std::nullopt};
        if (interruptNow)
            message.interrupt = true;
        if (!m_moves.sendAction(message))
            return false;
        m_unansweredSteers[id] = {text, carrying(*found, text)};
        return true;
    }
    ChangeRequest request;
    request.id = QUuid::createUuid();
    request.author = m_taskSource.me();
    request.text = text;
    request.status = interruptNow ? ChangeRequest::Status::applying : ChangeRequest::Status::queued;
    request.when = "now";
    request.timing = interruptNow && found->state == TaskState::building ? std::string(interruptTiming)
                                                                          : DemoTaskChanges::steerTiming(*found);
    addChangeRequest(id, std::move(request));
    return true;
}

void TaskOperations::followSteerAnswers()
{
    connect(&m_factory, &ZezuzozRecords::toastChanged, this, &TaskOperations::steerRefused);
    connect(&m_factory, &ZezuzozRecords::factoryTasksChanged, this, &TaskOperations::steersTaken);
    connect(&m_factory, &ZezuzozRecords::factoryChanged, this, [this] { m_unansweredSteers.clear(); });
}

void TaskOperations::steerRefused()
{
    const std::optional<std::string> task = m_factory.toastTask();
    const auto unanswered = task ? m_unansweredSteers.find(*task) : m_unansweredSteers.end();
    if (unanswered == m_unansweredSteers.end())
        return;
    Composer& composer = m_moves.composer();
    composer.setComposerDrafts(TaskComposerRules::withTextBack(composer.composerDrafts(), *task, unanswered->second.text));
    m_unansweredSteers.erase(unanswered);
}

void TaskOperations::steersTaken()
{
    std::erase_if(m_unansweredSteers, [this](const auto& entry) {
        const ZezuzozTask* task = m_taskSource.task(entry.first);
        return !task || carrying(*task, entry.second.text) > entry.second.carriedBefore;
    });
}

bool TaskOperations::tweakStep(const std::string& id, std::size_t step, const std::string& text)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "tweakStep");
    if (!found || step >= found->plan.size())
        return false;
    std::optional<ChangeRequest> request = PlanSectionRules::tweakRequest(*found, step, text, m_taskSource.me());
    if (!request)
        return false;
    if (m_taskSource.isLive())
        return m_moves.sendAction(Wire::ClientMessageTaskSteer{id, request->text, request->anchor, std::nullopt});
    addChangeRequest(id, std::move(*request));
    return true;
}

bool TaskOperations::comment(const std::string& id, const std::string& text, const std::optional<std::string>& replyTo)
{
    if (!m_moves.taskForAction(id, "comment"))
        return false;
    if (m_taskSource.isLive())
        return m_moves.sendAction(Wire::ClientMessageTaskComment{id, text, std::nullopt, replyTo});
    Comment posted;
    posted.author = m_taskSource.me();
    posted.text = text;
    posted.when = "now";
    posted.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    posted.replyTo = replyTo;
    addComment(id, std::move(posted));
    return true;
}

std::shared_ptr<ReviewDraft> TaskOperations::reviewDraft(const std::string& id)
{
    dropIdleReviewDrafts(id);
    auto& draft = m_reviewDrafts[id];
    if (!draft) {
        draft = std::make_shared<ReviewDraft>();
        keepReviewAcrossLaunches(id, draft);
    }
    return draft;
}

// The draft starts from what the last launch left for this task on this factory, and every change
// is written back under the factory it was read from.
void TaskOperations::keepReviewAcrossLaunches(const std::string& id, const std::shared_ptr<ReviewDraft>& draft)
{
    const std::string factory = m_taskSource.factoryKey();
    if (auto stored = ReviewDraftStore::load(factory, id, m_moves.composer().taskGoalDefaults())) {
        draft->setNotes(std::move(stored->notes));
        draft->setSummary(std::move(stored->summary));
    }
    connect(draft.get(), &ReviewDraft::changed, this, [this, factory, id, watched = std::weak_ptr<ReviewDraft>(draft)] {
        if (const auto held = watched.lock())
            ReviewDraftStore::store(factory, id, {held->notes(), held->summary()}, m_moves.composer().taskGoalDefaults());
    });
}

// An empty draft that only the map holds is the same as no draft: a later call makes a new one.
void TaskOperations::dropIdleReviewDrafts(const std::string& keep)
{
    std::erase_if(m_reviewDrafts, [&](const auto& entry) {
        return entry.first != keep && entry.second->isEmpty() && entry.second.use_count() == 1;
    });
}

// The socket took the review and then lost it: its notes come back ahead of any written since,
// and its summary unless a new one was typed.
void TaskOperations::restoreUnsentReview(const Wire::ClientMessage& message)
{
    const auto* review = std::get_if<Wire::ClientMessageTaskReview>(&message.value());
    if (!review)
        return;
    const auto found = m_unsentReviews.find(review->id);
    if (found == m_unsentReviews.end() || !(found->second.message == *review))
        return;
    UnsentReview unsent = std::move(found->second);
    m_unsentReviews.erase(found);
    const std::shared_ptr<ReviewDraft> draft = reviewDraft(review->id);
    std::vector<DraftNote> notes = std::move(unsent.notes);
    notes.insert(notes.end(), draft->notes().begin(), draft->notes().end());
    draft->setNotes(std::move(notes));
    if (draft->summary().empty())
        draft->setSummary(std::move(unsent.summary));
}

bool TaskOperations::submitReview(const std::string& id)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "submitReview");
    if (!found)
        return false;
    const std::shared_ptr<ReviewDraft> draft = reviewDraft(id);
    std::vector<Wire::ReviewNote> notes;
    for (const auto& each : draft->notes())
        notes.push_back(each.note);
    const std::string summary = Wire::trimWhitespace(draft->summary());
    if (notes.empty())
        return false;
    if (m_taskSource.isLive()) {
        Wire::ClientMessageTaskReview message{id, notes, std::nullopt};
        if (!summary.empty())
            message.summary = summary;
        if (!m_moves.sendAction(message))
            return false;
        m_unsentReviews[id] = UnsentReview{message, draft->notes(), draft->summary()};
    } else {
        const Agent author = m_taskSource.me();
        for (const auto& note : notes)
            addComment(id, Comment{author, DiffReview::snippetComment(note.snippet, note.text), "now", DiffReview::anchor(note)});
        if (!summary.empty())
            addComment(id, Comment{author, summary, "now", std::string("Review")});
        ChangeRequest request;
        request.id = QUuid::createUuid();
        request.author = author;
        request.text = reviewRequestText(notes, summary);
        request.anchor = "Review · " + commentCount(notes.size());
        request.status = ChangeRequest::Status::queued;
        request.when = "now";
        request.timing = DemoTaskChanges::steerTiming(*found);
        addChangeRequest(id, std::move(request));
    }
    draft->setNotes({});
    draft->setSummary({});
    m_moves.showToast("Review sent: " + commentCount(notes.size()), "text.bubble", Palette::accent);
    return true;
}

bool TaskOperations::answer(const std::string& id, const std::string& text)
{
    if (!m_moves.taskForAction(id, "answer"))
        return false;
    if (m_taskSource.isLive())
        return m_moves.sendAction(Wire::ClientMessageTaskAnswer{id, text});
    m_demo.answerInSession(id, text);
    return true;
}
