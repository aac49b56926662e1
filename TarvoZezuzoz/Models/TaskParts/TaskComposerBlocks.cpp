#include <TarvoZezuzoz/Models/TaskParts/TaskComposerBlocks.h>

#include <TarvoZezuzoz/Models/TaskParts/TaskSummaries.h>

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace QuestionRules {

std::string header(const ZezuzozTask& task)
{
    return (task.agent ? task.agent->name : std::string("Agent")) + " is asking";
}

Context context(const ZezuzozTask& task)
{
    const auto outside = std::find_if(task.comments.rbegin(), task.comments.rend(),
                                      [](const Comment& comment) { return comment.via.has_value(); });
    if (outside != task.comments.rend())
        return *outside;
    if (task.intakeID)
        return IntakeNote{};
    return std::monostate{};
}

std::string byline(const Comment& comment)
{
    const std::string when = comment.when == "now" ? std::string("just now") : comment.when + " ago";
    return comment.author.firstName() + " replied in " + comment.via.value_or(std::string()) + " · " + when;
}

int characterCount(const std::string& text)
{
    const QString string = QString::fromStdString(text);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, string);
    int count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

bool usesRows(const std::vector<std::string>& options)
{
    return std::any_of(options.begin(), options.end(),
                       [](const std::string& option) { return characterCount(option) > optionLengthLimit; });
}

std::optional<std::string> sendableReply(const std::string& reply)
{
    const QString trimmed = QString::fromStdString(reply).trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed.toStdString();
}

} // namespace QuestionRules

namespace ApprovalRules {

Approvals approvals(const ZezuzozTask& task, const Agent& me, std::optional<int> riskApprovals)
{
    Approvals shown;
    shown.done = int(task.approvals.size());
    shown.needed = riskApprovals.value_or(task.approvalsNeeded);
    shown.signedByMe = includesMember(task.approvals, me);
    if (shown.done < shown.needed) {
        shown.pending = shown.signedByMe ? pendingSignOffText(shown.done, shown.needed, "approver")
                                         : std::string("Waiting on you");
        shown.pendingHighlighted = !shown.signedByMe;
    }
    return shown;
}

std::string countText(int done, int needed)
{
    return std::to_string(done) + " of " + std::to_string(needed);
}

std::string signOffText(const ZezuzozTask& task)
{
    return "approved v" + std::to_string(task.planVersion);
}

bool hasPlan(const ZezuzozTask& task)
{
    return !task.plan.empty();
}

std::string backlogTitle()
{
    return "In the backlog: nothing runs until you pick it up";
}

std::string backlogDetail(const ZezuzozTask& task)
{
    if (hasPlan(task))
        return "Plan v" + std::to_string(task.planVersion) + " is kept. Approve it to build, or ask for changes first.";
    return "Not planned yet. Edit its brief, then send it to planning.";
}

} // namespace ApprovalRules
