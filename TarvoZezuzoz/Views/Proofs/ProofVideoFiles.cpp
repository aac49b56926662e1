#include "ProofVideoFiles.h"

#include <TarvoZezuzoz/Models/Proofs/VideoRules.h>

#include <TarvoKit/Client/PrivateFolder.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QObject>
#include <QStandardPaths>

namespace ProofVideoFiles {

QString folder()
{
    const QString root = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("proofs"));
    static const bool pruned = [&root] {
        prune(root, keptFor);
        return true;
    }();
    static_cast<void>(pruned);
    return root;
}

// Kept in folders of this person's alone (real folders of theirs, 0700), each recording written
// under a new name and renamed over its own.
Kept keep(const QString& root, const std::string& id, const std::string& name, const QByteArray& bytes)
{
    const PrivateFolder folder = PrivateFolder::open(QFile::encodeName(root).toStdString(), {id});
    if (!folder.isOpen())
        return {{}, QObject::tr("Couldn't make a private folder for the recording at %1.").arg(QFile::decodeName(QByteArray::fromStdString(folder.path())))};
    const std::string kept = VideoRules::keptName(name);
    const QString file = QFile::decodeName(QByteArray::fromStdString(folder.filePath(kept)));
    const QFileInfo there(file);
    if (there.exists() && !there.isSymLink() && there.isFile() && there.size() == bytes.size())
        return {file, {}};
    if (const auto failed = folder.write(kept, bytes.toStdString()))
        return {{}, QObject::tr("Couldn't write the recording to %1: %2").arg(file, QString::fromStdString(*failed))};
    return {file, {}};
}

bool isKept(const QString& root, const QString& file)
{
    const QString folder = QFileInfo(root).canonicalFilePath();
    const QFileInfo info(file);
    return !folder.isEmpty() && info.isFile() && !info.isSymLink() && info.canonicalFilePath().startsWith(folder + QLatin1Char('/'));
}

void prune(const QString& root, std::chrono::hours age)
{
    const QDateTime oldest = QDateTime::currentDateTimeUtc().addSecs(-std::chrono::duration_cast<std::chrono::seconds>(age).count());
    QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        if (file.lastModified() < oldest)
            QFile::remove(file.filePath());
    }
    QDirIterator folders(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    while (folders.hasNext())
        QDir(root).rmdir(QFileInfo(folders.next()).fileName());
}

} // namespace ProofVideoFiles
