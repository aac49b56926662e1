// Intake requests: triaging what was asked for outside the app. Signed in, each action is one
// message to the factory, which reports the changed request back; in demo mode the sample request
// changes here and the answers of the factory and the requester are imitated.

#include <TarvoZezuzoz/State/DemoOrganisation.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Intake/IntakeRules.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <algorithm>

namespace {

// Signed in: the message goes to the factory (or the offline toast shows) and the caller changes
// nothing; false in demo mode.
bool liveIntake(const DemoOrganisation::Moves& moves, const Wire::ClientMessage& message)
{
    if (!moves.taskSource().isLive())
        return false;
    moves.sendAction(message);
    return true;
}

// One sample request edited in place; nothing for an id no request has.
void updateIntake(DemoOrganisation& demo, const std::string& id, const std::function<void(IntakeRequest&)>& edit)
{
    std::vector<IntakeRequest> requests = demo.intake();
    const auto found = std::ranges::find(requests, id, &IntakeRequest::id);
    if (found == requests.end())
        return;
    edit(*found);
    demo.setIntake(std::move(requests));
}

} // namespace

const IntakeRequest* DemoOrganisation::intakeRequest(std::string_view id) const
{
    const std::vector<IntakeRequest>& requests = intake();
    const auto found = std::ranges::find(requests, id, &IntakeRequest::id);
    return found == requests.end() ? nullptr : &*found;
}

int DemoOrganisation::newIntake() const
{
    return int(std::ranges::count(intake(), IntakeStatus::newRequest(), &IntakeRequest::status));
}

void DemoOrganisation::composeFromIntake(const std::string& id)
{
    const IntakeRequest* found = intakeRequest(id);
    if (!found)
        return;
    const IntakeRequest request = *found;
    // A seeded composer refuses while another draft is set aside; that draft is not the request's.
    const bool refused = !m_moves.composer().draft().isEmpty() && m_moves.composer().parkedDraft();
    const std::string goal = request.suggestedGoal.empty() ? std::string() : ZezuzozData::goalNamed(m_liveData, request.suggestedGoal).id;
    m_moves.composer().startCompose(goal, request.title, IntakeRules::brief(request));
    if (refused)
        return;
    ComposeDraft draft = m_moves.composer().draft();
    draft.tickets = request.tickets;
    draft.intakeID = request.id;
    draft.shareable = true;
    m_moves.composer().setDraft(std::move(draft));
}

void DemoOrganisation::acceptIntake(const std::string& id, const std::string& taskID, const std::optional<std::string>& agent)
{
    updateIntake(*this, id, [&](IntakeRequest& request) { IntakeRules::accept(request, taskID, agent); });
}

void DemoOrganisation::attachIntake(const std::string& id, const std::string& taskID)
{
    if (liveIntake(m_moves, Wire::ClientMessageIntakeAttach{id, taskID}))
        return;
    const IntakeRequest* found = intakeRequest(id);
    if (!found)
        return;
    const IntakeRequest request = *found;
    if (m_moves.taskSource().task(taskID)) {
        std::vector<ZezuzozTask> list = m_moves.taskSource().tasks();
        for (ZezuzozTask& each : list)
            if (each.id == taskID) {
                IntakeRules::attach(each, request, m_moves.taskSource().me());
                break;
            }
        m_moves.setTasks(std::move(list));
    }
    updateIntake(*this, id, [&](IntakeRequest& edited) { IntakeRules::attached(edited, taskID); });
    m_moves.showToast(IntakeRules::attachToast(request, taskID), "link", Palette::accent);
}

bool DemoOrganisation::askInThread(const std::string& id, const std::string& text)
{
    if (text.empty())
        return false;
    if (m_moves.taskSource().isLive())
        return m_moves.sendAction(Wire::ClientMessageIntakeAsk{id, text});
    const IntakeRequest* found = intakeRequest(id);
    if (!found)
        return false;
    const IntakeRequest asked = *found;
    updateIntake(*this, id, [&](IntakeRequest& request) { IntakeRules::asked(request, text); });
    m_clock.after(replyDelay, this, [this, id, asked] {
        updateIntake(*this, id, IntakeRules::answered);
        m_moves.showToast(IntakeRules::replyToast(asked), "bubble.left.fill", IntakeRules::color(asked.source));
    });
    return true;
}

void DemoOrganisation::declineIntake(const std::string& id)
{
    if (liveIntake(m_moves, Wire::ClientMessageIntakeDecline{id, std::nullopt}))
        return;
    updateIntake(*this, id, [this](IntakeRequest& request) { IntakeRules::declined(request, m_moves.taskSource().me()); });
}

bool DemoOrganisation::canToggleTicketContext() const
{
    return !m_moves.taskSource().isLive();
}

void DemoOrganisation::toggleTicketContext(const std::string& taskID, const std::string& key)
{
    if (!canToggleTicketContext() || !m_moves.taskSource().task(taskID))
        return;
    std::vector<ZezuzozTask> list = m_moves.taskSource().tasks();
    for (ZezuzozTask& each : list) {
        if (each.id != taskID)
            continue;
        const auto link = std::ranges::find(each.tickets, key, &TicketLink::key);
        if (link == each.tickets.end())
            return;
        link->asContext = !link->asContext;
        break;
    }
    m_moves.setTasks(std::move(list));
}

std::optional<TaskState> DemoOrganisation::taskState(std::string_view id) const
{
    const ZezuzozTask* found = m_moves.taskSource().task(id);
    return found ? std::optional<TaskState>(found->state) : std::nullopt;
}
