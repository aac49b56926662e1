#include <TarvoZezuzoz/Models/DayReport/DayReportRules.h>

#include <QDateTime>
#include <QLocale>
#include <QUrl>

namespace DayReportRules {

std::uint64_t startOf(const QDate& day)
{
    const qint64 ms = day.startOfDay().toMSecsSinceEpoch();
    return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

const Wire::DayReport* reportFor(const std::optional<Wire::DayReport>& report, const QDate& day)
{
    if (!report || report->since != startOf(day))
        return nullptr;
    return &*report;
}

std::string dateLine(const QDate& day)
{
    return QLocale().toString(day, QStringLiteral("dddd, MMMM d")).toStdString();
}

std::string emptyText(bool today)
{
    return today ? "Nothing merged, reviewed or in flight yet today." : "Nothing merged or reviewed that day.";
}

SectionTone toneOf(const std::string& key)
{
    if (key == "merged")
        return SectionTone::merged;
    if (key == "reviewed")
        return SectionTone::reviewed;
    if (key == "pendingReview")
        return SectionTone::pendingReview;
    return SectionTone::other;
}

std::optional<std::string> openablePullRequest(const Wire::ReportItem& item)
{
    if (!item.pr || !item.prUrl)
        return std::nullopt;
    const QUrl address(QString::fromStdString(*item.prUrl), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return *item.prUrl;
}

} // namespace DayReportRules
