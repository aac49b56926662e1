#include "AppDefaults.h"

#include <QApplication>
#include <QDir>
#include <QWidget>
#include <QStandardPaths>

#include <cmath>

namespace AppDefaults {

bool isHeadless(const std::vector<std::string>& arguments)
{
    const auto target = DefaultsStore::launchValue(arguments, "snapshot");
    return target && !target->empty();
}

QString settingsPath(bool headless)
{
    const QString file = headless ? QStringLiteral("headless.ini") : QStringLiteral("settings.ini");
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(file);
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

QSize fitToScreen(QSize wanted, QSize available, QSize minimum, QMargins frame)
{
    if (available.isEmpty())
        return wanted;
    const QSize room = available.shrunkBy(frame);
    return wanted.boundedTo(room).expandedTo(minimum.boundedTo(room));
}

std::optional<int> storedWidth(const DefaultsStore& defaults)
{
    const double width = storedSize(defaults, "width", 0);
    return width > 0 ? std::optional<int>(int(std::lround(width))) : std::nullopt;
}

bool restoreWidth(int width)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        window->resize(width, window->height());
        return true;
    }
    return false;
}

} // namespace AppDefaults
