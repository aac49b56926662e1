// Moving a task to another goal, and what leaves the app about a task: its pull request and branch
// pages in the browser, its id, link and checkout command on the clipboard. Addresses from the
// factory open only as web pages, and a branch name is quoted before it reaches a shell.

#include <TarvoZezuzoz/State/TaskOperations.h>

#include <TarvoZezuzoz/State/TaskSource.h>

#include <TarvoZezuzoz/Live/ZezuzozClient.h>
#include <TarvoZezuzoz/Models/Demo/DemoTaskChanges.h>
#include <TarvoZezuzoz/Models/HandOff.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/TaskPageLinks.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

bool TaskOperations::handToDesktop(const QUrl& address)
{
    return QDesktopServices::openUrl(address);
}

void TaskOperations::openLink(const QUrl& address)
{
    if (browser && browser(address))
        return;
    std::string text = "Couldn't open ";
    text += address.toDisplayString().toStdString();
    text += ": no browser took it.";
    m_moves.showToast(std::move(text), "exclamationmark.triangle.fill", Palette::cancelled);
}

void TaskOperations::copyWithDesktop(const std::string& text)
{
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        application->clipboard()->setText(QString::fromStdString(text));
}

void TaskOperations::moveToGoal(const std::string& id, const std::string& goalID)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "moveToGoal");
    if (!found || found->goalID == goalID)
        return;
    const std::string goalName = ZezuzozData::goal(m_liveData, goalID).name;
    const auto change = [&](ZezuzozTask& task) {
        task.goalID = goalID;
        task.goalName = goalName;
        task.effort.reset();
    };
    if (m_taskSource.isLive()) {
        const Wire::Goal* goal = m_taskSource.factoryGoal(goalID);
        if (!goal || !sendTaskAction(id, change, Wire::ClientMessageTaskMoveGoal{id, goal->id}))
            return;
    } else {
        const std::string text = "Moved it from " + found->goalName + " to " + goalName;
        const Agent who = m_taskSource.me();
        changeSampleTask(id, [&](ZezuzozTask& task) {
            change(task);
            DemoTaskChanges::record(task, who, text);
        });
    }
    m_moves.showToast("Moved " + id + " to " + goalName, "folder", Palette::accent);
}

void TaskOperations::openPullRequest(const std::string& id)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "openPullRequest");
    if (!found || !found->pr || found->pr->isLocal() || !found->pr->url())
        return;
    const QUrl address(QString::fromStdString(*found->pr->url()), QUrl::StrictMode);
    if (!HandOff::isWebAddress(address))
        return m_moves.showToast("Not a web page: the pull request's address was not opened", "exclamationmark.triangle.fill",
            Palette::cancelled);
    openInBrowser(address);
}

void TaskOperations::copyID(const std::string& id)
{
    copyToClipboard(id);
    m_moves.showToast("Copied " + id, "number", Palette::accent);
}

void TaskOperations::copyLink(const std::string& id)
{
    copyToClipboard(link(id));
    m_moves.showToast("Copied a link to " + id, "link", Palette::accent);
}

std::string TaskOperations::link(const std::string& id) const
{
    if (m_taskSource.isLive() && m_client.server()) {
        const QUrl server(QString::fromStdString(std::string(m_client.server()->buffer())));
        if (const auto page = TaskPageLinks::webAddress(server, {"t", id}))
            return page->toString(QUrl::FullyEncoded).toStdString();
    }
    return TaskPageLinks::appLink(id);
}

void TaskOperations::openBranch(const std::string& id)
{
    const ZezuzozTask* found = m_moves.taskForAction(id, "openBranch");
    if (!found)
        return;
    if (!m_taskSource.isLive() || !found->gitBranch)
        return m_moves.showToast("Opened " + id + "'s branch on GitHub", "arrow.triangle.branch", Palette::accent);
    const std::string& branch = *found->gitBranch;
    const Wire::Goal* goal = m_taskSource.factoryGoal(found->goalID);
    if (goal && goal->repo) {
        std::vector<std::string> segments = TaskPageLinks::parts(*goal->repo);
        segments.push_back("tree");
        std::ranges::move(TaskPageLinks::parts(branch), std::back_inserter(segments));
        const auto page = TaskPageLinks::webAddress(QUrl(QString::fromStdString("https://" + githubHost)), segments);
        if (page && HandOff::isWebAddress(*page))
            return openInBrowser(*page);
    }
    const std::string place = found->pushed ? std::string("origin") : std::string(found->machine.value_or("its machine"));
    copyToClipboard("git switch " + HandOff::shellQuoted(branch));
    m_moves.showToast("Copied git switch " + branch + ": it's on " + place, "arrow.triangle.branch", Palette::accent);
}
