#include "AppDefaults.h"

#include <QDir>
#include <QStandardPaths>

#include <cmath>

namespace AppDefaults {

QString settingsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(QStringLiteral("settings.ini"));
}

QString crashRecordPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("crash-record.json"));
}

double storedSize(const DefaultsStore& defaults, const char* key, double fallback)
{
    const auto text = defaults.string(key);
    if (!text)
        return fallback;
    bool number = false;
    const double value = QString::fromStdString(*text).trimmed().toDouble(&number);
    return number && std::isfinite(value) && value > 0 ? value : fallback;
}

QSize launchSize(const DefaultsStore& defaults)
{
    return {int(std::lround(storedSize(defaults, "width", defaultWidth))), int(std::lround(storedSize(defaults, "height", defaultHeight)))};
}

} // namespace AppDefaults
