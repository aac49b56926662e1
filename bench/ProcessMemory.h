#pragma once

// The resident memory of a process and of the processes it started (a web engine's renderers and
// helpers), read from /proc.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <map>
#include <vector>

namespace bench {

// Resident megabytes of a process.
inline double residentMegabytes(const QString& pid)
{
    QFile status(QStringLiteral("/proc/") + pid + QStringLiteral("/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0;
}

// The processes descended from `root`.
inline std::vector<QString> descendants(const QString& root)
{
    std::map<QString, QString> parentOf;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype nameEnd = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(nameEnd + 2).split(' ');
        if (fields.size() > 1)
            parentOf[pid] = QString::fromLatin1(fields[1]);
    }
    std::vector<QString> found{root};
    for (std::size_t at = 0; at < found.size(); ++at)
        for (const auto& [pid, parent] : parentOf)
            if (parent == found[at])
                found.push_back(pid);
    found.erase(found.begin());
    return found;
}

// Resident megabytes of every process descended from `root`.
inline double descendantsResidentMegabytes(const QString& root)
{
    double total = 0;
    for (const QString& pid : descendants(root))
        total += residentMegabytes(pid);
    return total;
}

} // namespace bench
