#include <TarvoZezuzoz/Models/TaskParts/TaskSummaries.h>

#include <TarvoZezuzoz/Models/CountText.h>
#include <TarvoZezuzoz/Models/PullRequest.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QRegularExpression>
#include <QString>

#include <algorithm>

namespace {

// Markdown heading, quote, bullet and emphasis marks and indentation at a line's ends.
bool isTrimmedMark(QChar character)
{
    static const QString marks = QStringLiteral("#>*-_ \t");
    return marks.contains(character);
}

QString trimmedOfMarks(const QString& line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    while (start < end && isTrimmedMark(line[start]))
        ++start;
    while (end > start && isTrimmedMark(line[end - 1]))
        --end;
    return line.mid(start, end - start);
}

QString firstMarkedLine(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\\r\\n|[\\n\\x{000B}\\f\\r\\x{0085}\\x{2028}\\x{2029}]"));
    const QStringList lines = text.split(lineBreak, Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        QString trimmed = trimmedOfMarks(line);
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return {};
}

QString sentenceOf(QString line)
{
    line.remove(QStringLiteral("**"));
    line.remove(QLatin1Char('`'));
    static const QRegularExpression sentenceEnd(QStringLiteral("[.!?](\\s|$)"),
                                                QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = sentenceEnd.match(line);
    if (!match.hasMatch())
        return line;
    // The line holds no line breaks any more, so every white space left is a space of some kind.
    return line.left(match.capturedEnd()).trimmed();
}

} // namespace

std::string firstSentence(std::string_view text)
{
    return sentenceOf(firstMarkedLine(QString::fromUtf8(text.data(), qsizetype(text.size())))).toStdString();
}

std::string briefSummary(const ZezuzozTask& task)
{
    if (task.spec && !task.spec->empty())
        return firstSentence(*task.spec);
    return firstSentence(task.brief);
}

std::string planSummary(const std::vector<PlanStep>& plan, int planVersion)
{
    const auto steps = plan.size();
    const auto done = std::size_t(std::ranges::count_if(
        plan, [](const PlanStep& step) { return step.progress == PlanStep::Progress::done; }));
    std::string summary = std::to_string(steps) + (steps == 1 ? " step" : " steps");
    // An empty plan has nothing done: "all done" would claim work that never existed.
    if (steps > 0 && done == steps)
        summary += done == 1 ? ", done" : ", all done";
    else if (done > 0)
        summary += ", " + std::to_string(done) + " done";
    if (planVersion >= 2)
        summary = "v" + std::to_string(planVersion) + " \u00B7 " + summary;
    return summary;
}

std::string planSummary(const ZezuzozTask& task)
{
    return planSummary(task.plan, task.planVersion);
}

std::string pendingSignOffText(int done, int needed, std::string_view role)
{
    const int missing = needed - std::max(done, 0);
    if (missing <= 0)
        return {};
    if (missing == 1)
        return "Needs one more " + std::string(role);
    return "Needs " + std::to_string(missing) + " more " + std::string(role) + "s";
}

std::optional<std::string> checkSummary(const PullRequest& pr)
{
    if (pr.checks.empty())
        return std::nullopt;
    const auto passed = std::ranges::count_if(
        pr.checks, [](const CICheck& check) { return check.status == CICheck::Status::passed; });
    return partText(std::size_t(passed), pr.checks.size(), "check", "checks");
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"))
        && !url.host().isEmpty();
}

std::optional<QUrl> pullRequestWebAddress(const PullRequest& pr)
{
    if (!pr.url())
        return std::nullopt;
    const QUrl url(QString::fromStdString(*pr.url()), QUrl::StrictMode);
    if (!isWebAddress(url))
        return std::nullopt;
    return url;
}
