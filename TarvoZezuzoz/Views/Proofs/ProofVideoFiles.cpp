#include "ProofVideoFiles.h"

#include <TarvoZezuzoz/Models/Proofs/VideoRules.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QObject>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace ProofVideoFiles {

namespace {

constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// A folder of ours: a real directory (not a link someone placed), owned by this user, 0700.
bool privateFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        return false;
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    return QFile::setPermissions(path, ownerOnly);
}

} // namespace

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

Kept keep(const QString& root, const std::string& id, const std::string& name, const QByteArray& bytes)
{
    const QString folder = QDir(root).filePath(QString::fromStdString(id));
    if (!privateFolder(root) || !privateFolder(folder))
        return {{}, QObject::tr("Couldn't make a private folder for the recording at %1.").arg(folder)};
    const QString file = QDir(folder).filePath(QString::fromStdString(VideoRules::keptName(name)));
    const QFileInfo there(file);
    if (there.exists() && !there.isSymLink() && there.isFile() && there.size() == bytes.size())
        return {file, {}};
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return {{}, QObject::tr("Couldn't write the recording to %1: %2").arg(file, out.errorString())};
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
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
