// Taking the wheel of a demo task's scripted session, typing into it and answering the agent there.
// Everything stays in the app: the agent's answers are scripted and arrive on the app's clock.

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/Models/Demo/DemoTaskChanges.h>
#include <TarvoZezuzoz/Models/Sessions/SessionScript.h>

namespace {

std::optional<Agent> agentOf(const ZezuzozTask* task)
{
    return task ? task->agent : std::nullopt;
}

} // namespace

SessionDriver AppState::driver(std::string_view taskID) const
{
    const auto found = m_sessionDrivers.find(std::string(taskID));
    return found == m_sessionDrivers.end() ? SessionDriver::agent() : found->second;
}

bool AppState::iDrive(std::string_view taskID) const
{
    const SessionDriver current = driver(taskID);
    return current.person && isSameMember(*current.person, me());
}

void AppState::takeWheel(const std::string& taskID)
{
    const Agent person = me();
    auto drivers = m_sessionDrivers;
    drivers[taskID] = SessionDriver::byPerson(person);
    setSessionDrivers(std::move(drivers));
    appendSessionLine(taskID, TermLine{TermLine::Text{TermLine::Kind::system, SessionScript::tookWheelLine(person, agentOf(task(taskID)))}});
    recordSessionActivity(taskID, "Took over the live session");
}

void AppState::handBack(const std::string& taskID)
{
    const std::optional<Agent> agent = agentOf(task(taskID));
    auto drivers = m_sessionDrivers;
    drivers[taskID] = SessionDriver::agent();
    setSessionDrivers(std::move(drivers));
    appendSessionLine(taskID, TermLine{TermLine::Text{TermLine::Kind::system, SessionScript::handedBackLine(agent)}});
    recordSessionActivity(taskID, SessionScript::handedBackActivity(agent));
}

void AppState::sendToSession(const std::string& taskID, const std::string& text)
{
    std::string line = SessionScript::trimmed(text);
    if (line.empty())
        return;
    appendSessionLine(taskID, TermLine{TermLine::Text{TermLine::Kind::user, line}});
    clock().after(SessionScript::replyDelay, this, [this, taskID, line] {
        appendSessionLine(taskID, TermLine{TermLine::Text{TermLine::Kind::assistant, SessionScript::reply(line)}});
    });
}

void AppState::answerInSession(const std::string& taskID, const std::string& option)
{
    appendSessionLine(taskID, TermLine{TermLine::Text{TermLine::Kind::user, option}});
    operations().answerSampleQuestion(taskID, option);
    clock().after(SessionScript::replyDelay, this, [this, taskID, option] {
        auto lines = m_sessionLines;
        auto& added = lines[taskID];
        added.push_back(TermLine{TermLine::Text{TermLine::Kind::assistant, SessionScript::answerFollowUp(option)}});
        added.push_back(TermLine{TermLine::Tool{"Update", "plan.md"}});
        setSessionLines(std::move(lines));
    });
}

SessionScript::Placement AppState::sessionPlacement(std::string_view taskID) const
{
    return SessionScript::placement(m_machines, taskID);
}

void AppState::appendSessionLine(const std::string& taskID, TermLine line)
{
    auto lines = m_sessionLines;
    lines[taskID].push_back(std::move(line));
    setSessionLines(std::move(lines));
}

void AppState::recordSessionActivity(const std::string& taskID, std::string text)
{
    const std::string who = me().name;
    operations().changeSampleTask(taskID, [&](ZezuzozTask& task) { DemoTaskChanges::record(task, who, std::move(text)); });
}
