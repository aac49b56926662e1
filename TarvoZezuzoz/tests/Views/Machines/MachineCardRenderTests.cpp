// Pictures of machine cards in each state, in both schemes, for a person to look at: online with
// several sessions and tags, on battery, offline, paused, updating, and another member's machine.

#include "MachineCardFixture.h"

namespace machinecardtest {
namespace {

using MachineCardRenders = MachineCardFixture;

Wire::LiveSession startedAgo(Wire::LiveSession live, std::uint64_t nowMillis, std::uint64_t minutes)
{
    live.session.startedAt = nowMillis - minutes * 60'000;
    return live;
}

std::vector<Wire::Machine> everyState(std::uint64_t nowMillis)
{
    Wire::Machine online = machineNamed("online", "studio");
    online.health = health(true);
    online.health->agents = {Wire::AgentInstall{"claude", "2.1.0", true}, Wire::AgentInstall{"codex", "0.9.0", false}};
    online.capacity = 4;
    online.sessions = {startedAgo(taskSession("5b0c7c4e-1f2a-4b3c-9d4e-5f6071829301", "t1"), nowMillis, 42),
                       startedAgo(taskSession("5b0c7c4e-1f2a-4b3c-9d4e-5f6071829302", "t2"), nowMillis, 130),
                       startedAgo(claudeSession("5b0c7c4e-1f2a-4b3c-9d4e-5f6071829303"), nowMillis, 5)};
    online.settings = Wire::MachineSettings{};
    online.settings->teamSlots = 1;
    online.capabilities = std::vector<std::string>{"linux", "gpu", "docker"};
    online.tags = std::vector<std::string>{"linux", "gpu", "docker", "fast-disk", "release-builds"};

    Wire::Machine battery = machineNamed("battery", "travel-laptop");
    battery.health = health(false);
    battery.os = "macos";

    Wire::Machine offline = machineNamed("offline", "old-tower");
    offline.online = false;
    offline.lastSeen = nowMillis - 3 * hourMillis;

    Wire::Machine paused = machineNamed("paused", "build-box");
    paused.settings = Wire::MachineSettings{};
    paused.settings->paused = true;
    paused.settings->pauseNew = true;
    paused.settings->lendIdle = true;
    paused.sessions = {startedAgo(taskSession("5b0c7c4e-1f2a-4b3c-9d4e-5f6071829304", "t1"), nowMillis, 12)};

    Wire::Machine updating = machineNamed("updating", "ci-runner");
    updating.update = Wire::MachineUpdate{Wire::RunnerUpdateState::installing, "1.5.0", "1.4.0", std::nullopt, nowMillis};

    Wire::Machine theirs = machineNamed("theirs", "mira-box", "mira");
    theirs.capacity = 2;
    return {online, battery, offline, paused, updating, theirs};
}

TEST_F(MachineCardRenders, EveryStateInBothSchemes)
{
    const auto now = std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(clock.wallNow().time_since_epoch()).count());
    goLiveWith(person("tester"), everyState(now), {taskOn("t1", "paused", "tester"), taskOn("t2", "paused", "mira")}, "1.5.0");
    for (const Wire::Machine& machine : everyState(now)) {
        SCOPED_TRACE(machine.id);
        EXPECT_TRUE(renderBothSchemes(QStringLiteral("MachineCard-") + QString::fromStdString(machine.id), [&] {
            auto made = std::make_unique<LiveMachineCard>(state(), machine.id);
            made->resize(560, made->heightForWidth(560) > 0 ? made->heightForWidth(560) : made->sizeHint().height());
            return made;
        }));
    }
}

} // namespace
} // namespace machinecardtest
