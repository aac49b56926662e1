// Moving a task to another goal, and what leaves the app about a task: its pull request and branch
// pages in the browser, its id, link and checkout command on the clipboard. Addresses from the
// factory open only as web pages, and a branch name is quoted before it reaches a shell.

#include <TarvoZezuzoz/State/AppState.h>

#include <TarvoZezuzoz/Models/Demo/DemoTaskChanges.h>
#include <TarvoZezuzoz/Models/HandOff.h>
#include <TarvoZezuzoz/Models/Palette.h>
#include <TarvoZezuzoz/Models/TaskPageLinks.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>

bool AppState::handToDesktop(const QUrl& address)
{
    return QDesktopServices::openUrl(address);
}

void AppState::openLink(const QUrl& address)
{
    if (browser && browser(address))
        return;
    std::string text = "Couldn't open ";
    text += address.toDisplayString().toStdString();
    text += ": no browser took it.";
    showToast(std::move(text), "exclamationmark.triangle.fill", Palette::cancelled);
}

void AppState::copyWithDesktop(const std::string& text)
{
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        application->clipboard()->setText(QString::fromStdString(text));
}

void AppState::moveToGoal(const std::string& id, const std::string& goalID)
{
    const ZezuzozTask* found = taskForAction(id, "moveToGoal");
    if (!found || found->goalID == goalID)
        return;
    const std::string goalName = ZezuzozData::goal(m_liveData, goalID).name;
    const auto change = [&](ZezuzozTask& task) {
        task.goalID = goalID;
        task.goalName = goalName;
        task.effort.reset();
    };
    if (isLive()) {
        const Wire::Goal* goal = factoryGoal(goalID);
        if (!goal || !sendTaskAction(id, change, Wire::ClientMessageTaskMoveGoal{id, goal->id}))
            return;
    } else {
        const std::string text = "Moved it from " + found->goalName + " to " + goalName;
        const Agent who = me();
        changeSampleTask(id, [&](ZezuzozTask& task) {
            change(task);
            DemoTaskChanges::record(task, who, text);
        });
    }
    showToast("Moved " + id + " to " + goalName, "folder", Palette::accent);
}

void AppState::openPullRequest(const std::string& id)
{
    const ZezuzozTask* found = taskForAction(id, "openPullRequest");
    if (!found || !found->pr || found->pr->isLocal() || !found->pr->url())
        return;
    const QUrl address(QString::fromStdString(*found->pr->url()), QUrl::StrictMode);
    if (!HandOff::isWebAddress(address))
        return showToast("Not a web page: the pull request's address was not opened", "exclamationmark.triangle.fill",
                         Palette::cancelled);
    openInBrowser(address);
}

void AppState::copyID(const std::string& id)
{
    copyToClipboard(id);
    showToast("Copied " + id, "number", Palette::accent);
}

void AppState::copyLink(const std::string& id)
{
    copyToClipboard(link(id));
    showToast("Copied a link to " + id, "link", Palette::accent);
}

std::string AppState::link(const std::string& id) const
{
    if (isLive() && m_client->server()) {
        const QUrl server(QString::fromStdString(std::string(m_client->server()->buffer())));
        if (const auto page = TaskPageLinks::webAddress(server, {"t", id}))
            return page->toString(QUrl::FullyEncoded).toStdString();
    }
    return TaskPageLinks::appLink(id);
}

void AppState::openBranch(const std::string& id)
{
    const ZezuzozTask* found = taskForAction(id, "openBranch");
    if (!found)
        return;
    if (!isLive() || !found->gitBranch)
        return showToast("Opened " + id + "'s branch on GitHub", "arrow.triangle.branch", Palette::accent);
    const std::string& branch = *found->gitBranch;
    const Wire::Goal* goal = factoryGoal(found->goalID);
    if (goal && goal->repo) {
        std::vector<std::string> segments = TaskPageLinks::parts(*goal->repo);
        segments.push_back("tree");
        std::ranges::move(TaskPageLinks::parts(branch), std::back_inserter(segments));
        const auto page = TaskPageLinks::webAddress(QUrl(QString::fromStdString("https://" + githubHost)), segments);
        if (page && HandOff::isWebAddress(*page))
            return openInBrowser(*page);
    }
    const std::string place = found->pushed ? std::string("origin") : found->machine.value_or("its machine");
    copyToClipboard("git switch " + HandOff::shellQuoted(branch));
    showToast("Copied git switch " + branch + ": it's on " + place, "arrow.triangle.branch", Palette::accent);
}
