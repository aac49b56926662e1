#pragma once

// Task actions against sample tasks the test writes, or against the fake factory over a real
// socket. What a live action sent is read up to a probe message sent after it, so "nothing was
// sent" is seen without waiting for a time.

#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <boost/json.hpp>

#include <string>
#include <vector>

namespace statetest {

// A task in the sample goal of this name.
inline ZezuzozTask sampleTask(std::string id, TaskState state, const std::string& goal = "Auth overhaul")
{
    ZezuzozTask task;
    task.id = std::move(id);
    task.state = state;
    ZezuzozData::joinSampleGoal(task, goal);
    task.title = "Task " + task.id;
    return task;
}

inline PlanStep planStep(std::string text, std::optional<PlanStep::Progress> progress = std::nullopt)
{
    return PlanStep{std::move(text), "", std::nullopt, progress};
}

class TaskActionFixture : public StateFixture {
protected:
    // Demo mode over exactly these tasks.
    void useTasks(std::vector<ZezuzozTask> tasks) { state().setTasks(std::move(tasks)); }

    const ZezuzozTask& taskNamed(const std::string& id)
    {
        const ZezuzozTask* found = state().taskSource().task(id);
        if (!found) {
            ADD_FAILURE() << "no task " << id;
            static const ZezuzozTask none;
            return none;
        }
        return *found;
    }

    // Live over `first`; the frames sent so far (the subscription) are not counted as actions.
    void goLiveWith(Wire::ServerToClientSnapshot first = livetest::snapshot())
    {
        m_socket.emplace(live(std::move(first)));
        m_seen = textFrames().size();
    }

    // The messages the actions since the last call sent, in order, as JSON.
    std::vector<boost::json::object> sentSinceLast()
    {
        const auto frames = sentSettled(*m_socket);
        std::vector<boost::json::object> messages;
        for (std::size_t i = m_seen; i < frames.size(); ++i)
            messages.push_back(frames[i].as_object());
        m_seen = frames.size();
        return messages;
    }

    // The one message the actions since the last call sent. An action may send it a turn or many
    // later (behind a queued call, a timer, a reply), so it is waited for before the probe shows
    // that nothing else came with it.
    boost::json::object sentOne()
    {
        EXPECT_TRUE(livetest::waitUntil([&] { return sentButProbes(*m_socket).size() > m_seen; }))
            << "no message was sent";
        const auto messages = sentSinceLast();
        if (messages.size() != 1) {
            ADD_FAILURE() << "sent " << messages.size() << " messages, not one";
            return {};
        }
        return messages.front();
    }

    // The factory's socket goes away; the client is no longer live.
    void dropConnection()
    {
        m_socket->drop();
        ASSERT_TRUE(livetest::waitUntil([&] { return client().status().phase != ZezuzozClient::Phase::live; }));
    }

    // The factory sends a message; returns once `applied` holds.
    void reply(Wire::ServerToClient message, const std::function<bool()>& applied)
    {
        deliver(*m_socket, std::move(message), applied);
    }

    // The toast on screen, or the empty text.
    std::string toastText() { return state().toast() ? state().toast()->text : std::string(); }

    std::vector<boost::json::value> textFrames() const { return sent(*m_socket); }

private:
    std::optional<livetest::FakeSocket> m_socket;
    std::size_t m_seen = 0;
};

inline boost::json::object parsed(const std::string& json)
{
    return boost::json::parse(json).as_object();
}

} // namespace statetest
