#include <TarvoZezuzoz/Models/Shell/LineStop.h>

#include <TarvoZezuzoz/Models/ListText.h>

#include <QString>
#include <QTextBoundaryFinder>

#include <set>

namespace LineStop {

namespace {

std::string folded(const std::string& name)
{
    return QString::fromStdString(name).toLower().toStdString();
}

// Appends the names not met before, whatever their letter case; empty names never.
class DistinctNames {
public:
    void add(const std::string& name)
    {
        if (!name.empty() && m_seen.insert(folded(name)).second)
            m_names.push_back(name);
    }
    std::vector<std::string> take() { return std::move(m_names); }

private:
    std::set<std::string> m_seen;
    std::vector<std::string> m_names;
};

bool isArchived(const Wire::Goal& goal)
{
    return goal.archived.value_or(false);
}

int graphemes(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

std::set<std::string> heldNames(const std::vector<Wire::MergeHold>& holds)
{
    std::set<std::string> held;
    for (const Wire::MergeHold& hold : holds)
        held.insert(folded(hold.repo));
    return held;
}

} // namespace

std::vector<std::string> goalRepos(const std::vector<Wire::Goal>& goals)
{
    DistinctNames names;
    for (const Wire::Goal& goal : goals) {
        if (isArchived(goal))
            continue;
        if (goal.repo)
            names.add(*goal.repo);
        for (const std::string& repo : goal.repos)
            names.add(repo);
    }
    return names.take();
}

std::vector<std::string> offeredRepos(const std::optional<std::string>& current, const std::vector<Wire::Goal>& goals,
                                      const std::vector<std::string>& orgRepos)
{
    DistinctNames names;
    if (current)
        names.add(*current);
    for (const std::string& repo : goalRepos(goals))
        names.add(repo);
    for (const std::string& repo : orgRepos)
        names.add(repo);
    return names.take();
}

std::optional<std::string> repoOf(const Wire::Goal* goal)
{
    if (!goal)
        return std::nullopt;
    if (goal->repo && !goal->repo->empty())
        return goal->repo;
    for (const std::string& repo : goal->repos)
        if (!repo.empty())
            return repo;
    return std::nullopt;
}

std::vector<std::string> reposFor(const Target& target, const std::vector<Wire::Goal>& goals,
                                  const std::vector<Wire::MergeHold>& holds)
{
    const std::set<std::string> held = heldNames(holds);
    const std::vector<std::string> candidates = target.repo ? std::vector<std::string>{*target.repo} : goalRepos(goals);
    std::vector<std::string> result;
    for (const std::string& candidate : candidates)
        if (!held.contains(folded(candidate)))
            result.push_back(candidate);
    return result;
}

std::optional<std::string> validReason(const std::string& reason)
{
    const QString trimmed = QString::fromStdString(reason).trimmed();
    const int length = graphemes(trimmed);
    if (length == 0 || length > reasonLimit)
        return std::nullopt;
    return trimmed.toStdString();
}

std::string stopButton(std::size_t count)
{
    if (count < 2)
        return "Stop the line";
    std::string title = "Stop ";
    title += std::to_string(count);
    title += " repos";
    return title;
}

Attempt holdEach(const std::vector<std::string>& repos, const std::function<bool(const std::string&)>& send)
{
    Attempt attempt;
    for (const std::string& repo : repos) {
        if (attempt.notSent.empty() && send(repo))
            attempt.sent.push_back(repo);
        else
            attempt.notSent.push_back(repo);
    }
    return attempt;
}

std::optional<std::string> attemptSummary(const Attempt& attempt, const std::vector<Wire::MergeHold>& holds)
{
    if (!attempt.stoppedPartWay())
        return std::nullopt;
    const std::set<std::string> held = heldNames(holds);
    std::vector<std::string> onHold;
    std::vector<std::string> waiting;
    for (const std::vector<std::string>* part : {&attempt.sent, &attempt.notSent})
        for (const std::string& repo : *part)
            (held.contains(folded(repo)) ? onHold : waiting).push_back(repo);
    if (waiting.empty())
        return std::nullopt;
    std::string summary;
    if (!onHold.empty())
        summary = "On hold: " + commaJoined(onHold) + ". ";
    summary += "Not on hold yet: " + commaJoined(waiting) + ". Stop again to hold them.";
    return summary;
}

std::optional<std::string> pillLabel(const std::vector<Wire::MergeHold>& holds)
{
    if (holds.empty())
        return std::nullopt;
    std::string label = "Line stopped · ";
    if (holds.size() == 1) {
        label += holds.front().repo;
        return label;
    }
    label += std::to_string(holds.size());
    label += " repos";
    return label;
}

std::string bannerTitle(const std::vector<Wire::MergeHold>& holds)
{
    std::string title = "Merges into ";
    if (holds.size() == 1)
        title += holds.front().repo;
    else {
        title += std::to_string(holds.size());
        title += " repos";
    }
    title += " are on hold";
    return title;
}

std::string detail(const Wire::MergeHold& hold, const std::string& age)
{
    std::string line = hold.reason;
    line += " · ";
    line += hold.by;
    line += ", ";
    if (age == "now")
        line += "just now";
    else {
        line += age;
        line += " ago";
    }
    return line;
}

std::string liftTitle(const std::vector<std::string>& repos)
{
    if (repos.size() != 1)
        return "Restart the line?";
    std::string title = "Lift the hold on ";
    title += repos.front();
    title += '?';
    return title;
}

std::string liftButton(std::size_t count)
{
    if (count < 2)
        return "Lift hold";
    std::string title = "Lift all ";
    title += std::to_string(count);
    title += " holds";
    return title;
}

std::string liftMessage(const std::vector<Wire::MergeHold>& holds)
{
    std::string message = "Merges into ";
    for (std::size_t index = 0; index < holds.size(); ++index) {
        if (index > 0)
            message += ", ";
        message += holds[index].repo;
    }
    message += " go again; the tasks waiting merge on their own.";
    if (holds.size() == 1) {
        message += " Held by ";
        message += holds.front().by;
        message += ": ";
        message += holds.front().reason;
        message += '.';
        return message;
    }
    for (const Wire::MergeHold& hold : holds) {
        message += '\n';
        message += hold.repo;
        message += ", held by ";
        message += hold.by;
        message += ": ";
        message += hold.reason;
        message += '.';
    }
    return message;
}

} // namespace LineStop
