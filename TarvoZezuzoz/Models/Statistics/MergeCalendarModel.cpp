#include <TarvoZezuzoz/Models/Statistics/MergeCalendarModel.h>

#include <algorithm>
#include <cmath>

namespace {

std::optional<QDate> parsedDay(const std::string& text)
{
    if (text.size() != 10)
        return std::nullopt;
    const QDate date = QDate::fromString(QString::fromStdString(text), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// 0 for Sunday to 6 for Saturday.
int sundayFirst(const QDate& date)
{
    return date.dayOfWeek() % 7;
}

std::vector<MergeCalendarModel::Day> keptDays(const std::vector<Wire::StatsCalendarDay>& days)
{
    std::vector<MergeCalendarModel::Day> kept;
    for (const Wire::StatsCalendarDay& day : days)
        if (const auto date = parsedDay(day.day); date && (kept.empty() || *date > kept.back().date))
            kept.push_back({day.day, *date, static_cast<std::int64_t>(day.merges), 0});
    return kept;
}

void thin(std::vector<MergeCalendarModel::MonthLabel>& months, std::size_t weekCount)
{
    const std::size_t gap = weekCount > 20 ? 3 : 1;
    if (months.size() >= 2 && months[1].week - months[0].week < gap)
        months.erase(months.begin());
    if (months.size() >= 2 && weekCount - months.back().week < gap)
        months.pop_back();
}

} // namespace

std::int64_t MergeCalendarModel::capOf(std::vector<std::int64_t> counts)
{
    std::erase_if(counts, [](std::int64_t count) { return count <= 0; });
    if (counts.empty())
        return 0;
    std::ranges::sort(counts);
    const auto last = static_cast<double>(counts.size() - 1);
    const auto index = static_cast<std::size_t>(std::min(last, std::round(last * 0.9)));
    return counts[index];
}

std::int64_t MergeCalendarModel::levelOf(std::int64_t merges, std::int64_t cap)
{
    if (merges <= 0)
        return 0;
    if (cap <= 1)
        return 1;
    return 1 + std::min<std::int64_t>(3, ((merges - 1) * 3) / (cap - 1));
}

MergeCalendarModel::MergeCalendarModel(const std::vector<Wire::StatsCalendarDay>& input, const QLocale& locale)
{
    std::vector<Day> days = keptDays(input);
    std::vector<std::int64_t> counts;
    for (const Day& day : days)
        counts.push_back(day.merges);
    cap = capOf(counts);
    for (Day& day : days)
        day.level = levelOf(day.merges, cap);
    if (days.empty())
        return;
    const QDate first = days.front().date;
    const int lead = sundayFirst(first);
    const auto cellCount = static_cast<std::size_t>(lead + first.daysTo(days.back().date) + 1);
    weeks.resize((cellCount + 6) / 7);
    for (const Day& day : days) {
        const auto cell = static_cast<std::size_t>(lead + first.daysTo(day.date));
        weeks[cell / 7][cell % 7] = day;
    }
    std::optional<int> month;
    for (std::size_t week = 0; week < weeks.size(); ++week) {
        const auto top = std::ranges::find_if(weeks[week], [](const std::optional<Day>& cell) { return cell.has_value(); });
        if (top == weeks[week].end())
            continue;
        if ((*top)->date.month() != month) {
            month = (*top)->date.month();
            months.push_back({week, locale.monthName(*month, QLocale::ShortFormat).toStdString()});
        }
    }
    thin(months, weeks.size());
    // Streaks run over calendar days: a day missing between two entries ends the run.
    std::int64_t run = 0;
    for (std::size_t n = 0; n < days.size(); ++n) {
        const bool follows = n > 0 && days[n - 1].date.daysTo(days[n].date) == 1;
        run = days[n].merges > 0 ? (follows || n == 0 ? run : 0) + 1 : 0;
        longestStreak = std::max(longestStreak, run);
        total += days[n].merges;
        if (days[n].merges > 0 && (!busiest || days[n].merges > busiest->merges))
            busiest = days[n];
    }
    for (std::size_t n = days.size(); n-- > 0;) {
        const bool newest = n + 1 == days.size();
        if (!newest && days[n].date.daysTo(days[n + 1].date) != 1)
            break;
        if (days[n].merges > 0)
            ++currentStreak;
        else if (!newest)
            break;
    }
}

std::vector<Wire::StatsCalendarDay> MergeCalendarModel::sample(QDate today)
{
    const QDate start = today.addDays(-(364 + sundayFirst(today)));
    std::vector<Wire::StatsCalendarDay> days;
    int i = 0;
    for (QDate day = start; day <= today; day = day.addDays(1), ++i) {
        const double x = static_cast<double>((11 + 37 * i) % 17) / 17.0;
        double count = 0;
        if (day.dayOfWeek() >= 6)
            count = x > 0.8 ? 1 : 0;
        else
            count = std::round(((i * 0.75) / 371 + 0.25) * 6 * x + (x > 0.55 ? 1 : 0));
        if ((53 * i) % 97 == 3)
            count += 7;
        if (i >= 180 && i < 192)
            count = 0;
        days.push_back({day.toString(QStringLiteral("yyyy-MM-dd")).toStdString(), static_cast<std::uint32_t>(std::max(0.0, count))});
    }
    return days;
}
