#include <TarvoZezuzoz/Models/TaskPage/TaskDetails.h>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <mutex>

std::string detailLabel(DetailRow row)
{
    switch (row) {
    case DetailRow::goal: return "Goal";
    case DetailRow::effort: return "Effort";
    case DetailRow::repo: return "Repo";
    case DetailRow::buildsOn: return "Builds on";
    case DetailRow::waiting: return "Waiting";
    case DetailRow::blocks: return "Blocks";
    case DetailRow::otherRepos: return "Other repos";
    case DetailRow::owner: return "Owner";
    case DetailRow::reviewers: return "Reviewers";
    case DetailRow::agentModel: return "";
    case DetailRow::needs: return "Needs";
    case DetailRow::runsOn: return "Runs on";
    case DetailRow::shareable: return "Slots";
    case DetailRow::schedule: return "Schedule";
    case DetailRow::plan: return "Plan";
    case DetailRow::proofs: return "Proofs";
    case DetailRow::changes: return "Changes";
    case DetailRow::branch: return "Branch";
    }
    return "";
}

RunsOnForm runsOnForm(const ZezuzozTask& task, const RunsOnFacts& facts)
{
    if (facts.signedIn) {
        if (task.worker)
            return RunsOnForm::workerMachine;
        const bool ended = task.state == TaskState::merged || task.state == TaskState::cancelled || task.state == TaskState::closed;
        return task.liveLog && !ended ? RunsOnForm::liveLog : RunsOnForm::none;
    }
    if (facts.hasLocalSession)
        return RunsOnForm::localMachine;
    return facts.queued ? RunsOnForm::queued : RunsOnForm::none;
}

std::vector<DetailRow> detailRows(const ZezuzozTask& task, const DetailFacts& facts)
{
    std::vector<DetailRow> rows{DetailRow::goal, DetailRow::effort};
    const auto addWhen = [&](bool shown, DetailRow row) {
        if (shown)
            rows.push_back(row);
    };
    addWhen(task.repo.has_value(), DetailRow::repo);
    addWhen(!task.after.empty() || facts.afterEditable, DetailRow::buildsOn);
    addWhen(facts.hasWaitingText, DetailRow::waiting);
    addWhen(facts.blocksOthers, DetailRow::blocks);
    addWhen(!task.followUps.empty(), DetailRow::otherRepos);
    rows.insert(rows.end(), {DetailRow::owner, DetailRow::reviewers, DetailRow::agentModel});
    addWhen(!task.requires_.empty(), DetailRow::needs);
    addWhen(facts.runsOn != RunsOnForm::none, DetailRow::runsOn);
    rows.insert(rows.end(), {DetailRow::shareable, DetailRow::schedule});
    addWhen(!task.plan.empty(), DetailRow::plan);
    addWhen(!task.doneWhen.empty(), DetailRow::proofs);
    addWhen(task.diff.has_value(), DetailRow::changes);
    rows.push_back(DetailRow::branch);
    return rows;
}

std::string planLine(const ZezuzozTask& task)
{
    if (task.state == TaskState::planning)
        return "Drafting\u2026";
    const std::size_t steps = task.plan.size();
    return "v" + std::to_string(task.planVersion) + " \u00B7 " + std::to_string(steps) + " step" + (steps == 1 ? "" : "s");
}

std::string proofsLine(const ZezuzozTask& task)
{
    return std::to_string(task.proven()) + " of " + std::to_string(task.doneWhen.size()) + " proven";
}

std::string linesAddedText(const LineCounts& diff)
{
    return "+" + std::to_string(diff.added);
}

std::string linesRemovedText(const LineCounts& diff)
{
    return "\u2212" + std::to_string(diff.removed);
}

std::string branchLine(const ZezuzozTask& task)
{
    return task.gitBranch.value_or(task.mockBranch());
}

namespace {

// The locale's own pattern for an abbreviated month with its day; none when ICU has no data for it.
std::optional<QString> lookUpMonthDayPattern(const QByteArray& name)
{
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(name.constData()), status));
    if (U_FAILURE(status))
        return std::nullopt;
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString("MMMd"), status);
    if (U_FAILURE(status))
        return std::nullopt;
    return QString(reinterpret_cast<const QChar*>(pattern.getBuffer()), pattern.length());
}

// Kept per locale name: ICU's generator takes milliseconds to make, and every task page asks for it
// twice.
std::optional<QString> monthDayPattern(const QLocale& locale)
{
    static std::mutex guard;
    static std::map<QByteArray, std::optional<QString>> patterns;
    const QByteArray name = locale.name().toUtf8();
    const std::lock_guard lock(guard);
    const auto kept = patterns.find(name);
    if (kept != patterns.end())
        return kept->second;
    return patterns.emplace(name, lookUpMonthDayPattern(name)).first->second;
}

} // namespace

std::string dateLabel(int days, const QDate& start, const QLocale& locale)
{
    const QDate day = start.addDays(days);
    // A date past what the calendar holds reads as the day count itself.
    if (!day.isValid())
        return std::to_string(days);
    // ICU's and Qt's patterns agree on the month, the day and quoted literals.
    return locale.toString(day, monthDayPattern(locale).value_or(QStringLiteral("MMM d"))).toStdString();
}

std::string scheduleLine(const DayRange& span, const QDate& start, const QLocale& locale)
{
    return dateLabel(span.first, start, locale) + " \u2192 " + dateLabel(span.last, start, locale);
}

std::string tagHelp(const std::string& tag)
{
    return "Only a machine tagged " + tag + " runs it";
}

std::string blockedChipHelp(const std::string& chipID, const std::string& chipTitle, const std::string& taskID)
{
    return chipID + " \u00B7 " + chipTitle + " builds once " + taskID + " merges";
}
