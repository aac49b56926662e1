#include <TarvoZezuzoz/Models/Machines/PauseEndText.h>

#include <QLocale>

namespace PauseEndText {

namespace {

constexpr qint64 secondsInHour = 3600;

} // namespace

std::string at(const QDateTime& end)
{
    // The demo's pause texts read the same on every computer ("tomorrow 9 AM"), so the time is
    // written the same way too, whatever the locale.
    return QLocale::c().toString(end.time(), QStringLiteral("h:mm AP")).toStdString();
}

std::string oneHourFrom(const QDateTime& now)
{
    return at(now.addSecs(secondsInHour));
}

std::string oneHourFrom(std::chrono::system_clock::time_point now)
{
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    return oneHourFrom(QDateTime::fromMSecsSinceEpoch(millis));
}

} // namespace PauseEndText
