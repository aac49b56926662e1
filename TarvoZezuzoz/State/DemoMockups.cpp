// A change asked of a task's mockup: signed in it goes to the factory, which answers with the task;
// in demo mode the request joins the task's change requests and the mockup waits for a new version.

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>

#include <TarvoZezuzoz/State/TaskSource.h>

#include <TarvoZezuzoz/Models/Palette.h>

#include <TarvoKit/Wire/ClientMessageBuilders.h>

#include <QUuid>

bool DemoOrganisation::requestMockupChange(const std::string& id, const Mockup& mockup, const std::string& text)
{
    const std::optional<Wire::ClientMessageTaskMockupChange> message = Wire::askMockupChange(id, mockup.id, text);
    if (!message)
        return false;
    if (m_client.isSignedIn())
        return m_moves.sendAction(*message);
    auto steering = m_steering;
    steering[id].push_back(ChangeRequest{QUuid::createUuid(), m_moves.taskSource().me(), message->text, "Mockup: " + mockup.title,
        ChangeRequest::Status::queued, "now", "Next mockup version"});
    setSteering(std::move(steering));
    std::vector<ZezuzozTask> list = m_moves.taskSource().tasks();
    if (const auto found = std::ranges::find(list, id, &ZezuzozTask::id); found != list.end()) {
        if (const auto shown = std::ranges::find(found->mockups, mockup.id, &Mockup::id); shown != found->mockups.end())
            shown->status = Mockup::Status::changesRequested;
        m_moves.setTasks(std::move(list));
    }
    const ZezuzozTask* owner = m_moves.taskSource().task(id);
    const std::string agent = owner && owner->agent ? owner->agent->name : "Agent";
    m_moves.showToast(agent + " will post mockup v" + std::to_string(mockup.version + 1), "paintbrush.pointed.fill", Palette::planning);
    return true;
}
