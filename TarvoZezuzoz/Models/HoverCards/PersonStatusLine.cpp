#include <TarvoZezuzoz/Models/HoverCards/PersonStatusLine.h>

#include <QRegularExpression>
#include <QTimeZone>

#include <chrono>

namespace {

// The locale's own short time form (its hour digits, its abbreviated AM/PM marker where it uses
// one, and the minute) without the seconds that some locales' short forms carry.
QString hourAndMinute(const QTime& time, const QLocale& locale)
{
    static const QRegularExpression seconds(QStringLiteral("[^hHmaApP]*s+"));
    return locale.toString(time, locale.timeFormat(QLocale::ShortFormat).remove(seconds));
}

} // namespace

std::optional<std::string> untilLine(const PersonStatus& status, const QDateTime& now, const QLocale& locale)
{
    if (!status.until)
        return std::nullopt;
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(status.until->time_since_epoch());
    const QDateTime end = QDateTime::fromMSecsSinceEpoch(milliseconds.count(), now.timeZone());
    QString line = QStringLiteral("until ");
    if (end.date() != now.date()) {
        line += locale.dayName(end.date().dayOfWeek(), QLocale::ShortFormat);
        line += QLatin1Char(' ');
    }
    line += hourAndMinute(end.time(), locale);
    return line.toStdString();
}

bool operator==(const PersonStatus& one, const PersonStatus& other)
{
    return one.emoji == other.emoji && one.text == other.text && one.until == other.until && one.kind == other.kind;
}
