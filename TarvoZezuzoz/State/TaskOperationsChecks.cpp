// A task's CI checks: reading one check's log, running checks again, sending the task back to fix
// what failed, and reading the results from GitHub again. Signed in, the factory does the work and
// the logs come through the client; in demo mode the sample tasks play GitHub's part.

#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/State/DemoOrganisation.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/CheckLog/DemoChecks.h>
#include <TarvoZezuzoz/Models/Demo/DemoTaskChanges.h>
#include <TarvoZezuzoz/Models/ListText.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskSource.h>

void TaskOperations::showCheckLog(const std::string& taskID, const std::string& check)
{
    const CheckLogRequest request{taskID, check};
    m_sheets.setCheckLogShown(request);
    loadCheckLog(request);
}

void TaskOperations::loadCheckLog(const CheckLogRequest& request)
{
    if (m_taskSource.isLive())
        return m_client.review().loadCheckLog(request);
    setMockCheckLog(request.id(), CheckLogLoading{});
    const ZezuzozTask* found = m_taskSource.task(request.taskID);
    const CICheck* check = found ? DemoChecks::check(*found, request.check) : nullptr;
    const bool failed = check && check->status == CICheck::Status::failed;
    m_clock.after(sampleLogDelay, this, [this, request, failed] {
        setMockCheckLog(request.id(), DemoChecks::sampleLog(request.check, failed));
    });
}

CheckLogLoad TaskOperations::checkLog(const CheckLogRequest& request) const
{
    const auto& logs = m_taskSource.isLive() ? m_client.review().checkLogs() : m_demo.records().checkLogs;
    const auto found = logs.find(request.id());
    return found == logs.end() ? CheckLogLoad(CheckLogLoading{}) : found->second;
}

void TaskOperations::setMockCheckLog(const std::string& key, std::optional<CheckLogLoad> log)
{
    std::map<std::string, CheckLogLoad>& logs = m_demo.records().checkLogs;
    if (log)
        logs.insert_or_assign(key, std::move(*log));
    else if (logs.erase(key) == 0)
        return;
    emit checkLogsChanged();
}

void TaskOperations::rerunCheck(const std::string& id, const std::string& check)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "rerunCheck");
    if (!found)
        return;
    const CheckLogRequest request{id, check};
    if (m_taskSource.isLive()) {
        // The old log no longer describes the check once it runs again; a re-run that did not go
        // out leaves both as they were.
        if (!m_moves.sendAction(Wire::ClientMessageTaskRerunCheck{id, check}))
            return;
        m_client.review().forgetCheckLog(request);
        return m_moves.showToast("Running " + check + " again", "arrow.clockwise", Palette::accent);
    }
    const int number = DemoChecks::prNumber(*found);
    setMockCheckLog(request.id(), std::nullopt);
    const Agent who = m_taskSource.me();
    changeSampleTask(id, [&](ZezuzozTask& task) {
        if (DemoChecks::startRerun(task, check))
            DemoTaskChanges::record(task, who, "Re-ran " + check);
    });
    m_moves.showToast("Running " + check + " again on #" + std::to_string(number), "arrow.clockwise", Palette::building);
    m_clock.after(demoChecksDelay, this, [this, id, check] {
        changeSampleTask(id, [&](ZezuzozTask& task) { DemoChecks::finishRerun(task, check); });
    });
}

void TaskOperations::rerunFailedChecks(const std::string& id)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "rerunFailedChecks");
    if (!found)
        return;
    if (m_taskSource.isLive()) {
        if (m_moves.sendAction(Wire::ClientMessageTaskRerunChecks{id}))
            m_moves.showToast("Running " + id + "'s failed checks again", "arrow.clockwise", Palette::accent);
        return;
    }
    const std::string number = std::to_string(DemoChecks::prNumber(*found));
    const Agent who = m_taskSource.me();
    changeSampleTask(id, [&](ZezuzozTask& task) {
        if (DemoChecks::startFailedReruns(task))
            DemoTaskChanges::record(task, who, "Re-ran failed checks");
    });
    m_moves.showToast("Re-running failed checks on #" + number, "arrow.clockwise", Palette::building);
    m_clock.after(demoChecksDelay, this, [this, id, number] {
        changeSampleTask(id, [](ZezuzozTask& task) { DemoChecks::finishFailedReruns(task); });
        m_moves.showToast("Checks passed on #" + number, "checkmark.seal.fill", Palette::merged);
        sweepForAutoMerge();
    });
}

void TaskOperations::fixFailedChecks(const std::string& id)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "fixFailedChecks");
    if (!found)
        return;
    const std::string toast = "Sent " + id + " back to its builder to fix CI";
    if (m_taskSource.isLive()) {
        if (m_moves.sendAction(Wire::ClientMessageTaskFixChecks{id}))
            m_moves.showToast(toast, "wrench.and.screwdriver", Palette::accent);
        return;
    }
    const std::vector<std::string> failed = DemoChecks::failedChecks(*found);
    if (failed.empty())
        return;
    ChangeRequest request;
    request.id = QUuid::createUuid();
    request.author = m_taskSource.me();
    request.text = DemoChecks::fixRequest(failed);
    request.anchor = "CI";
    request.status = ChangeRequest::Status::queued;
    request.when = "now";
    request.timing = DemoTaskChanges::steerTiming(*found);
    addChangeRequest(id, std::move(request));
    const Agent who = m_taskSource.me();
    changeSampleTask(id, [&](ZezuzozTask& task) {
        DemoTaskChanges::record(task, who, "Sent it back to fix " + commaJoined(failed));
    });
    m_moves.showToast(toast, "wrench.and.screwdriver", Palette::building);
}

void TaskOperations::recheckGitHub(const std::string& id)
{
    if (!m_moves.taskForAction(id, "recheckGitHub"))
        return;
    if (m_taskSource.isLive()) {
        if (m_moves.sendAction(Wire::ClientMessageTaskRecheckGitHub{id}))
            m_moves.showToast("Checking GitHub…", "arrow.triangle.2.circlepath", Palette::accent);
        return;
    }
    m_moves.showToast("Checking GitHub…", "arrow.triangle.2.circlepath", Palette::accent);
    const Agent who = m_taskSource.me();
    m_clock.after(demoChecksDelay, this, [this, id, who] {
        changeSampleTask(id, [&](ZezuzozTask& task) {
            if (DemoChecks::recheck(task))
                DemoTaskChanges::record(task, who, "Rechecked CI on GitHub");
        });
    });
}
