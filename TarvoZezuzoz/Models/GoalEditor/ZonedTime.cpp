#include <TarvoZezuzoz/Models/GoalEditor/ZonedTime.h>

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace ZonedTime {
namespace {

constexpr qint64 secondsPerDay = 86400;

int offsetAt(const QTimeZone& zone, qint64 utcSeconds)
{
    return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utcSeconds, Qt::UTC));
}

} // namespace

QDateTime at(QDate date, QTime time, const QTimeZone& zone)
{
    const qint64 wall = QDateTime(date, QTime(time.hour(), time.minute(), time.second()), Qt::UTC).toSecsSinceEpoch();
    const int before = offsetAt(zone, wall - secondsPerDay);
    const int after = offsetAt(zone, wall + secondsPerDay);
    std::optional<qint64> earliest;
    for (const int offset : std::array{before, after, offsetAt(zone, wall)}) {
        const qint64 candidate = wall - offset;
        if (offsetAt(zone, candidate) == offset)
            earliest = std::min(earliest.value_or(candidate), candidate);
    }
    if (!earliest) {
        // Skipped: the first moment after the skip is the change itself.
        const qint64 past = wall - before;
        const QTimeZone::OffsetData change = zone.previousTransition(QDateTime::fromSecsSinceEpoch(past + 1, Qt::UTC));
        earliest = change.atUtc.isValid() && change.atUtc.toSecsSinceEpoch() <= past ? change.atUtc.toSecsSinceEpoch() : past;
    }
    return QDateTime::fromMSecsSinceEpoch(*earliest * 1000 + time.msec(), zone);
}

QDateTime wallClock(std::int64_t millis, const QTimeZone& zone)
{
    const QDateTime there = QDateTime::fromMSecsSinceEpoch(millis, zone);
    return {there.date(), there.time(), Qt::UTC};
}

std::int64_t fromWallClock(const QDateTime& wall, const QTimeZone& zone)
{
    return at(wall.date(), wall.time(), zone).toMSecsSinceEpoch();
}

std::string text(std::int64_t millis, std::string_view skeleton, const QLocale& locale, const QTimeZone& zone)
{
    UErrorCode status = U_ZERO_ERROR;
    const QByteArray name = locale.name().toUtf8();
    const icu::Locale icuLocale(name.constData());
    const std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status))
        return QDateTime::fromMSecsSinceEpoch(millis, zone).toString(Qt::ISODate).toStdString();
    const icu::UnicodeString pattern =
        generator->getBestPattern(icu::UnicodeString::fromUTF8(icu::StringPiece(skeleton.data(), std::int32_t(skeleton.size()))), status);
    icu::SimpleDateFormat format(pattern, icuLocale, status);
    if (U_FAILURE(status))
        return QDateTime::fromMSecsSinceEpoch(millis, zone).toString(Qt::ISODate).toStdString();
    const QByteArray zoneName = zone.id();
    format.adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneName.constData())));
    icu::UnicodeString shown;
    format.format(static_cast<UDate>(millis), shown);
    std::string result;
    shown.toUTF8String(result);
    return result;
}

} // namespace ZonedTime
