#include "WireRecordTesting.h"

#include <TarvoKit/Wire/TaskStart.h>

#include <gtest/gtest.h>

namespace {

using namespace WireTesting;

TEST(TaskStart, FixtureRoundTrips)
{
    const auto fixture = loadFixture("task-start.json");
    expectEachRoundTrips<Wire::ResumeFrom>(fixture, "ResumeFrom");
    expectEachRoundTrips<Wire::WorktreeSpec>(fixture, "WorktreeSpec");
    expectEachRoundTrips<Wire::TaskStart>(fixture, "TaskStart");
    expectEachRoundTrips<Wire::Unattended>(fixture, "Unattended");
}

TEST(TaskStart, DefaultsOptionalsAndErrors)
{
    const RecodeCase cases[] = {
        {"worktree without base", recode<Wire::WorktreeSpec>, R"({"name":"w","existing":false})",
            R"({"name":"w","existing":false})"},
        {"worktree without existing", recode<Wire::WorktreeSpec>, R"({"name":"w","base":"main"})",
            R"({"name":"w","base":"main","existing":false})"},
        {"unattended with only mode", recode<Wire::Unattended>, R"({"mode":"ask"})", R"({"mode":"ask","commands":[]})"},
        {"unattended with null commands", recode<Wire::Unattended>, R"({"mode":"ask","commands":null})",
            R"({"mode":"ask","commands":[]})"},
        {"unattended mode the runner does not know", recode<Wire::Unattended>, R"({"mode":"yolo","commands":["npm test"]})",
            R"({"mode":"yolo","commands":["npm test"]})"},
        {"unattended mode not text", recode<Wire::Unattended>, R"({"mode":1})", "error: mode: expected string"},
        {"task start with only id", recode<Wire::TaskStart>, R"({"id":"T-1","repo":null,"scripts":null})", R"({"id":"T-1"})"},
        {"bad scripts fail the task start", recode<Wire::TaskStart>, R"({"id":"T-1","scripts":{"timeoutSecs":-1}})",
            "error: scripts.timeoutSecs: number out of range"},
        {"resume point without prompt", recode<Wire::ResumeFrom>, R"({"session":"s"})", "error: prompt: missing key"},
    };
    for (const auto& c : cases)
        expectRecodes(c);
}

} // namespace
