// Automatic merging. Signed in, the factory runs the countdown and the app only sends a hold; in
// demo mode the sweep plays the factory: a task in review whose gate lets it merge itself counts
// down for the grace period and then merges, unless a person held it meanwhile.

#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/Told.h>

#include <TarvoZezuzoz/Models/Demo/DemoTaskChanges.h>
#include <TarvoZezuzoz/Models/Palette.h>

#include <algorithm>

void TaskOperations::setAutoMerging(std::set<std::string> ids)
{
    assignTelling(*this, m_autoMerging, std::move(ids), &TaskOperations::autoMergeChanged);
}

void TaskOperations::sweepForAutoMerge()
{
    if (m_taskSource.isLive())
        return;
    std::set<std::string> held;
    for (const auto& id : m_heldMerges) {
        const ZezuzozTask* found = m_taskSource.task(id);
        if (found && found->state == TaskState::reviewing)
            held.insert(id);
    }
    assignTelling(*this, m_heldMerges, std::move(held), &TaskOperations::autoMergeChanged);
    std::vector<std::string> due;
    for (const auto& candidate : m_taskSource.tasks()) {
        if (candidate.state != TaskState::reviewing || candidate.hand || candidate.mergeAt)
            continue;
        if (m_autoMerging.contains(candidate.id) || m_heldMerges.contains(candidate.id))
            continue;
        if (mergeGate(candidate).mergesItself())
            due.push_back(candidate.id);
    }
    for (const auto& id : due)
        startCountdown(id);
}

void TaskOperations::startCountdown(const std::string& id)
{
    const auto now = m_clock.wallNow();
    const auto grace = std::chrono::duration_cast<Clock::Wall::duration>(m_mergeGrace);
    changeSampleTask(id, [&](ZezuzozTask& task) {
        task.mergeFrom = now;
        task.mergeAt = now + grace;
    });
    m_clock.after(m_mergeGrace, this, [this, id] { endCountdown(id); });
}

void TaskOperations::clearCountdown(const std::string& id)
{
    changeSampleTask(id, [](ZezuzozTask& task) {
        task.mergeAt.reset();
        task.mergeFrom.reset();
    });
}

void TaskOperations::endCountdown(const std::string& id)
{
    // Signed in meanwhile: the factory's own countdown holds; the sample tasks are out of sight.
    if (m_taskSource.isLive())
        return;
    const ZezuzozTask* found = m_taskSource.task(id);
    const bool still = found && found->mergeAt && found->state == TaskState::reviewing && !found->hand &&
                       mergeGate(*found).mergesItself();
    clearCountdown(id);
    if (!still)
        return;
    auto merging = m_autoMerging;
    merging.insert(id);
    setAutoMerging(std::move(merging));
    if (!m_appDefaults.string("actions"))
        return merge(id, true);
    changeSampleTask(id, [](ZezuzozTask& task) { task.liveLog = "Merging…"; });
    m_clock.after(mergingShown, this, [this, id] { merge(id, true); });
}

void TaskOperations::holdMerge(const std::string& id)
{
    if (!m_moves.taskForAction(id, "holdMerge"))
        return;
    if (m_taskSource.isLive()) {
        if (!m_taskSource.isConnected())
            return m_moves.showOfflineToast();
        if (m_moves.beginInFlight(id, InFlight::Kind::holdMerge) && !m_client.send(Wire::ClientMessageTaskHoldMerge{id}))
            m_moves.endInFlight(id);
        return;
    }
    auto held = m_heldMerges;
    held.insert(id);
    assignTelling(*this, m_heldMerges, std::move(held), &TaskOperations::autoMergeChanged);
    const Agent who = m_taskSource.me();
    changeSampleTask(id, [&](ZezuzozTask& task) {
        task.mergeAt.reset();
        task.mergeFrom.reset();
        DemoTaskChanges::record(task, who, "Held the auto-merge");
    });
    m_moves.showToast("Held the auto-merge on " + id + "; merge it when you're ready", "hand.raised.fill", Palette::accent);
}
