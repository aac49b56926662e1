// Taking the wheel of a demo task's scripted session, typing into it and answering the agent there.
// Everything stays in the app: the agent's answers are scripted and arrive on the app's clock.

#include <TarvoZezuzoz/State/DemoOrganisation.h>

#include <TarvoZezuzoz/Models/Demo/DemoTaskChanges.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/Sessions/SessionScript.h>
#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Told.h>

namespace {

std::optional<Agent> agentOf(const ZezuzozTask* task)
{
    return task ? task->agent : std::nullopt;
}

} // namespace

void DemoOrganisation::setSessionDrivers(std::map<std::string, SessionDriver> drivers)
{
    assignTelling(*this, m_sessionDrivers, std::move(drivers), &DemoOrganisation::sessionsChanged);
}

void DemoOrganisation::setSessionLines(std::map<std::string, std::vector<TermLine>> lines)
{
    assignTelling(*this, m_sessionLines, std::move(lines), &DemoOrganisation::sessionsChanged);
}

SessionDriver DemoOrganisation::driver(std::string_view taskID) const
{
    const auto found = m_sessionDrivers.find(std::string(taskID));
    return found == m_sessionDrivers.end() ? SessionDriver::agent() : found->second;
}

bool DemoOrganisation::iDrive(std::string_view taskID) const
{
    const SessionDriver current = driver(taskID);
    return current.person && isSameMember(*current.person, m_moves.taskSource().me());
}

void DemoOrganisation::takeWheel(const std::string& taskID)
{
    const Agent person = m_moves.taskSource().me();
    auto drivers = m_sessionDrivers;
    drivers[taskID] = SessionDriver::byPerson(person);
    setSessionDrivers(std::move(drivers));
    appendSessionLine(taskID, TermLine{TermLine::Text{TermLine::Kind::system, SessionScript::tookWheelLine(person, agentOf(m_moves.taskSource().task(taskID)))}});
    recordSessionActivity(taskID, "Took over the live session");
}

void DemoOrganisation::handBack(const std::string& taskID)
{
    const std::optional<Agent> agent = agentOf(m_moves.taskSource().task(taskID));
    auto drivers = m_sessionDrivers;
    drivers[taskID] = SessionDriver::agent();
    setSessionDrivers(std::move(drivers));
    appendSessionLine(taskID, TermLine{TermLine::Text{TermLine::Kind::system, SessionScript::handedBackLine(agent)}});
    recordSessionActivity(taskID, SessionScript::handedBackActivity(agent));
}

void DemoOrganisation::sendToSession(const std::string& taskID, const std::string& text)
{
    std::string line = SessionScript::trimmed(text);
    if (line.empty())
        return;
    appendSessionLine(taskID, TermLine{TermLine::Text{TermLine::Kind::user, line}});
    m_clock.after(SessionScript::replyDelay, this, [this, taskID, line] {
        appendSessionLine(taskID, TermLine{TermLine::Text{TermLine::Kind::assistant, SessionScript::reply(line)}});
    });
}

// The demo factory takes the answer into planning.
void DemoOrganisation::answerSampleQuestion(const std::string& id, const std::string& text)
{
    const Agent who = m_moves.taskSource().me();
    if (!m_moves.taskSource().isLive())
        m_moves.changeSampleInPlace(id, [&](ZezuzozTask& task) {
            task.needsYou = false;
            task.question.reset();
            task.detail = "Drafting plan";
            task.liveLog = "Planning with your answer: " + text;
            DemoTaskChanges::record(task, who, "Answered in the live session: " + text);
        });
    m_moves.showToast("Answered " + id + " from the session", "terminal.fill", Palette::planning);
}

void DemoOrganisation::answerInSession(const std::string& taskID, const std::string& option)
{
    appendSessionLine(taskID, TermLine{TermLine::Text{TermLine::Kind::user, option}});
    answerSampleQuestion(taskID, option);
    m_clock.after(SessionScript::replyDelay, this, [this, taskID, option] {
        auto lines = m_sessionLines;
        auto& added = lines[taskID];
        added.push_back(TermLine{TermLine::Text{TermLine::Kind::assistant, SessionScript::answerFollowUp(option)}});
        added.push_back(TermLine{TermLine::Tool{"Update", "plan.md"}});
        setSessionLines(std::move(lines));
    });
}

SessionScript::Placement DemoOrganisation::sessionPlacement(std::string_view taskID) const
{
    return SessionScript::placement(m_machines, taskID);
}

void DemoOrganisation::appendSessionLine(const std::string& taskID, TermLine line)
{
    auto lines = m_sessionLines;
    lines[taskID].push_back(std::move(line));
    setSessionLines(std::move(lines));
}

void DemoOrganisation::recordSessionActivity(const std::string& taskID, std::string text)
{
    if (m_moves.taskSource().isLive())
        return;
    const std::string who = m_moves.taskSource().me().name;
    m_moves.changeSampleInPlace(taskID, [&](ZezuzozTask& task) { DemoTaskChanges::record(task, who, std::move(text)); });
}
