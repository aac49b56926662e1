#include <TarvoZezuzoz/Models/SchedulePicks.h>

#include <QTime>
#include <QTimeZone>

#include <algorithm>

namespace SchedulePicks {

namespace {

constexpr int secondsInHour = 3600;

// Nine in the morning of the next day, or the start of that day where the calendar skips nine.
QDateTime tomorrowMorning(const QDateTime& now)
{
    const QDate tomorrow = now.date().addDays(1);
    const QDateTime nine(tomorrow, QTime(9, 0), now.timeZone());
    return nine.isValid() ? nine : tomorrow.startOfDay(now.timeZone());
}

// The abbreviated month and the day, in the order the locale writes its short dates.
QString monthDayFormat(const QLocale& locale)
{
    const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = shortDate.indexOf(QLatin1Char('d'));
    const qsizetype month = shortDate.indexOf(QLatin1Char('M'));
    const bool dayFirst = day >= 0 && (month < 0 || day < month);
    return dayFirst ? QStringLiteral("d MMM") : QStringLiteral("MMM d");
}

} // namespace

std::vector<SchedulePick> picks(const QDateTime& now)
{
    return {
        {"Tonight 12 AM", now.date().addDays(1).startOfDay(now.timeZone())},
        {"In 1 hour", now.addSecs(secondsInHour)},
        {"Tomorrow 9 AM", tomorrowMorning(now)},
    };
}

bool isChosen(const QDateTime& chosen, const SchedulePick& pick)
{
    return qAbs(chosen.msecsTo(pick.moment)) < selectionToleranceSeconds * 1000;
}

QDateTime initialMoment(const std::optional<QDateTime>& startAt, const QDateTime& now)
{
    return startAt ? *startAt : picks(now).front().moment;
}

QDateTime startMoment(const QDateTime& chosen, const QDateTime& now)
{
    return chosen < now ? now : chosen;
}

QString badgeTime(const QDateTime& at, const QDateTime& now, const QLocale& locale)
{
    if (now.secsTo(at) < badgeDateSeconds)
        return locale.toString(at.time(), QLocale::ShortFormat);
    return locale.toString(at, monthDayFormat(locale) + QStringLiteral(", ") + locale.timeFormat(QLocale::ShortFormat));
}

QString badgeText(const QDateTime& at, const QDateTime& now, const QLocale& locale)
{
    return QStringLiteral("Starts ") + badgeTime(at, now, locale);
}

QString badgeHelp(const QDateTime& at, const QLocale& locale)
{
    return locale.toString(at.date(), QLocale::LongFormat) + QLatin1Char(' ') +
           locale.toString(at.time(), QLocale::ShortFormat);
}

SchedulePick matching(std::string_view word, const QDateTime& now)
{
    const std::vector<SchedulePick> offered = picks(now);
    const auto found = std::ranges::find_if(offered, [word](const SchedulePick& pick) {
        return QString::fromStdString(pick.label).toLower().toStdString().starts_with(word);
    });
    return found == offered.end() ? offered.front() : *found;
}

} // namespace SchedulePicks
