#include <TarvoZezuzoz/Models/Machines/EnrolmentExpiry.h>

#include <QDateTime>

#include <cmath>

QString enrolmentExpiryTime(double expiresAt, const QLocale& locale)
{
    return locale.toString(QDateTime::fromMSecsSinceEpoch(qint64(expiresAt)).time(), QLocale::ShortFormat);
}

QString enrolmentCodeLifetime(std::optional<double> expiresAt, const QLocale& locale)
{
    if (!expiresAt)
        return QStringLiteral("The code works once.");
    return QStringLiteral("The code works once, until %1.").arg(enrolmentExpiryTime(*expiresAt, locale));
}

EnrolmentExpiry enrolmentExpiry(double expiresAt, std::chrono::system_clock::time_point now, const QLocale& locale)
{
    const double nowMs = double(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
    const double remaining = (expiresAt - nowMs) / 1000.0;
    const QString at = enrolmentExpiryTime(expiresAt, locale);
    if (remaining <= 0)
        return {QStringLiteral("ran out at ") + at, true};
    if (remaining < 60)
        return {QStringLiteral("runs out in %1 s (%2)").arg(qint64(std::trunc(remaining))).arg(at), false};
    return {QStringLiteral("runs out in %1 min (%2)").arg(qint64(std::ceil(remaining / 60.0))).arg(at), false};
}
