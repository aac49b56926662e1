#include "AppDefaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace AppDefaults {

bool isHeadless(const std::vector<std::string>& arguments)
{
    const auto target = DefaultsStore::launchValue(arguments, "snapshot");
    return target && !target->empty();
}

namespace {

QString configFile(const QString& name)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(name);
}

bool isInstanceName(const std::string& text)
{
    return !text.empty() && text.size() <= 64 && std::ranges::all_of(text, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

} // namespace

QString settingsPath()
{
    return configFile(QStringLiteral("settings.ini"));
}

std::string headlessInstance(const std::vector<std::string>& arguments, qint64 pid)
{
    const auto instance = DefaultsStore::launchValue(arguments, "instance");
    return instance && isInstanceName(*instance) ? *instance : std::to_string(pid);
}

QString headlessSettingsPath(const std::vector<std::string>& arguments, qint64 pid)
{
    return configFile(QStringLiteral("headless.%1.ini").arg(QString::fromStdString(headlessInstance(arguments, pid))));
}

bool keepsHeadlessSettings(const std::vector<std::string>& arguments)
{
    const auto keep = DefaultsStore::launchValue(arguments, "keep");
    if (!keep)
        return false;
    const QString word = QString::fromStdString(*keep).toLower();
    return word == QLatin1String("yes") || word == QLatin1String("true") || word == QLatin1String("1");
}

QString prepareHeadlessSettings(const std::vector<std::string>& arguments, qint64 pid)
{
    const QString path = headlessSettingsPath(arguments, pid);
    if (!keepsHeadlessSettings(arguments))
        QFile::remove(path);
    return path;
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
