#pragma once

// What the live client's tests share: the Qt event loop, timers the test fires itself, a notifier
// that records, a client signed in to the fake factory, and builders of the factory's messages.

#include <TarvoZezuzoz/Live/QtExecutor.h>
#include <TarvoZezuzoz/Live/QtHTTPTransport.h>
#include <TarvoZezuzoz/Live/ZezuzozClient.h>

#include <TarvoKit/Wire/Protocol.h>

#include <testing/FakeFactory.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace livetest {

using namespace std::chrono_literals;
using tarvo::fake::Endpoint;
using tarvo::fake::FakeSocket;

// The test program's one application, made by its main.
inline QCoreApplication& application()
{
    return *QCoreApplication::instance();
}

// Runs Qt's event loop until `done` holds or the deadline passes.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = 10s)
{
    application();
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Timers that only fire when the test says so; the clock moves only when the test moves it.
class ManualTimers final : public LiveTimers {
public:
    struct Started {
        std::chrono::milliseconds delay;
        std::function<void()> fire;
    };

    Clock::time_point now() const override { return m_now; }
    void start(const std::string& name, std::chrono::milliseconds delay, std::function<void()> fire) override
    {
        m_started[name] = {delay, std::move(fire)};
        delays[name].push_back(delay);
    }
    void stop(const std::string& name) override { m_started.erase(name); }
    void woke() override {}

    bool pending(const std::string& name) const { return m_started.contains(name); }
    std::optional<std::chrono::milliseconds> delay(const std::string& name) const
    {
        const auto found = m_started.find(name);
        return found == m_started.end() ? std::nullopt : std::optional(found->second.delay);
    }
    // Fires the timer as if its time had come; false when none is started under the name.
    bool fire(const std::string& name)
    {
        auto found = m_started.find(name);
        if (found == m_started.end())
            return false;
        auto fire = std::move(found->second.fire);
        m_started.erase(found);
        fire();
        return true;
    }
    void advance(std::chrono::milliseconds by) { m_now += by; }

    // Every delay each timer was started with, in order.
    std::map<std::string, std::vector<std::chrono::milliseconds>> delays;

private:
    Clock::time_point m_now{std::chrono::hours(1)};
    std::map<std::string, Started> m_started;
};

class RecordingNotifier final : public UserNotifier {
public:
    void notify(const Wire::Task& task, const NotificationReason& reason) override { notified.emplace_back(task.id, reason); }
    void withdraw(const std::string& taskId) override { withdrawn.push_back(taskId); }
    void setQuietHours(const std::optional<Wire::QuietHours>& quietHours) override { quiet.push_back(quietHours); }

    std::vector<std::pair<std::string, NotificationReason>> notified;
    std::vector<std::string> withdrawn;
    std::vector<std::optional<Wire::QuietHours>> quiet;
};

// A token store whose operations fail, as a locked or missing secret service does.
class FailingKeychain final : public KeychainBackend {
public:
    explicit FailingKeychain(Executor& executor) : m_executor(executor) {}
    void read(std::string_view, std::string_view, Completion<std::optional<std::string>> done) override
    {
        m_executor.post([done] { done(KeychainError{"the keyring is locked"}); });
    }
    void write(std::string_view, std::string_view, std::string_view, Completion<void> done) override
    {
        m_executor.post([done] { done(KeychainError{"the keyring is locked"}); });
    }
    void remove(std::string_view, std::string_view, Completion<void> done) override
    {
        m_executor.post([done] { done(KeychainError{"the keyring is locked"}); });
    }

private:
    Executor& m_executor;
};

// A token store that answers only when the test says so, as a secret service does after a delay.
class HeldKeychain final : public KeychainBackend {
public:
    void read(std::string_view, std::string_view, Completion<std::optional<std::string>> done) override
    {
        held.push_back([done = std::move(done)] { done(std::optional<std::string>()); });
    }
    void write(std::string_view, std::string_view, std::string_view, Completion<void> done) override
    {
        held.push_back([done = std::move(done)] { done({}); });
    }
    void remove(std::string_view, std::string_view, Completion<void> done) override
    {
        held.push_back([done = std::move(done)] { done({}); });
    }
    void answer()
    {
        for (auto& each : std::exchange(held, {}))
            each();
    }

    std::vector<std::function<void()>> held;
};

inline Wire::Task task(std::string id, std::string goal = "g1", std::string title = "A task")
{
    Wire::Task task;
    task.id = std::move(id);
    task.goal = std::move(goal);
    task.title = std::move(title);
    return task;
}

inline Wire::Goal goal(std::string id, std::string name)
{
    Wire::Goal goal;
    goal.id = std::move(id);
    goal.name = std::move(name);
    return goal;
}

inline Wire::Member member(std::string login, std::vector<std::string> teams = {})
{
    Wire::Member member;
    member.login = std::move(login);
    member.teams = std::move(teams);
    return member;
}

inline Wire::ServerToClientSnapshot snapshot()
{
    Wire::ServerToClientSnapshot snapshot;
    snapshot.org = "acme";
    snapshot.me = member("tester");
    snapshot.members = {member("tester"), member("mira")};
    snapshot.goals = {goal("g1", "Launch"), goal("g2", "Polish")};
    snapshot.tasks = {task("t1"), task("t2", "g2")};
    snapshot.protocolVersion = Wire::protocolVersion;
    return snapshot;
}

inline std::string text(Wire::ServerToClient message)
{
    return Wire::encodeJSON(message).value();
}

// The JSON object of a frame, to compare what arrived with what was meant.
inline boost::json::value json(const std::string& text)
{
    return boost::json::parse(text);
}

} // namespace livetest

// Readable statuses in failure messages; found by argument-dependent lookup in LiveConnection's scope.
inline void PrintTo(const LiveConnection::Status& status, std::ostream* out)
{
    *out << "{phase " << static_cast<int>(status.phase) << ", attempt " << status.attempt << ", \"" << status.reason << "\"}";
}
