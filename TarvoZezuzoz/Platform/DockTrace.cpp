#include <TarvoZezuzoz/Platform/DockTrace.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

DockTrace::DockTrace(const UserDefaults& defaults, WallClock now) : m_defaults(defaults), m_now(std::move(now))
{
    if (!m_now)
        m_now = [] { return double(QDateTime::currentMSecsSinceEpoch()) / 1000; };
}

std::optional<QString> DockTrace::folder() const
{
    const std::optional<std::string> path = m_defaults.data(folderKey);
    if (!path || path->empty())
        return std::nullopt;
    const QString folder = QString::fromStdString(*path);
    QDir().mkpath(folder);
    return folder;
}

void DockTrace::log(const QString& text) const
{
    const std::optional<QString> where = folder();
    if (!where)
        return;
    QFile file(QDir(*where).filePath(QStringLiteral("dock.log")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QString line = QString::number(m_now(), 'f', 3);
    line += QLatin1Char(' ');
    line += text;
    line += QLatin1Char('\n');
    file.write(line.toUtf8());
}

std::optional<QString> DockTrace::snapshot(const QImage& image, bool factory)
{
    const std::optional<QString> where = folder();
    if (!where)
        return std::nullopt;
    ++m_traced;
    const QString name = QStringLiteral("dock-%1.png").arg(m_traced, 3, 10, QLatin1Char('0'));
    if (!image.save(QDir(*where).filePath(name), "PNG"))
        return std::nullopt;
    QString text = name;
    text += factory ? QStringLiteral(" zezuzoz") : QStringLiteral(" tarvo");
    log(text);
    return name;
}
