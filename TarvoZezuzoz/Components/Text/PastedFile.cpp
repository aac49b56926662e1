#include <TarvoZezuzoz/Components/Text/PastedFile.h>

#include <TarvoZezuzoz/Models/PastedFiles.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <optional>

namespace {

const QString pngType = QStringLiteral("image/png");

QString overSizeLimit()
{
    return QString::fromLatin1(PastedFiles::overSizeLimit.data(), qsizetype(PastedFiles::overSizeLimit.size()));
}

std::optional<PastedFile> fileAt(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return std::nullopt;
    PastedFile file{{}, info.fileName(), PastedFiles::mimeForName(info.fileName()), {}};
    if (info.size() > PastedFiles::sizeLimit) {
        file.refusal = overSizeLimit();
        return file;
    }
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte past the limit tells a file that grew since its size was read.
    file.data = source.read(PastedFiles::sizeLimit + 1);
    if (file.data.size() > PastedFiles::sizeLimit) {
        file.data.clear();
        file.refusal = overSizeLimit();
    }
    return file;
}

std::vector<QString> localFiles(const QMimeData& source)
{
    std::vector<QString> paths;
    if (!source.hasUrls())
        return paths;
    for (const QUrl& url : source.urls())
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile());
    return paths;
}

QByteArray screenshotBytes(const QMimeData& source)
{
    if (source.hasFormat(pngType))
        return source.data(pngType);
    if (!source.hasImage())
        return {};
    const QImage picture = qvariant_cast<QImage>(source.imageData());
    if (picture.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    return picture.save(&buffer, "PNG") ? bytes : QByteArray();
}

}  // namespace

bool PastedFile::mayHoldFiles(const QMimeData& source)
{
    return !localFiles(source).empty() || source.hasFormat(pngType) || source.hasImage();
}

std::vector<PastedFile> PastedFile::read(const QMimeData& source, const QDateTime& now)
{
    std::vector<PastedFile> files;
    if (const std::vector<QString> paths = localFiles(source); !paths.empty()) {
        for (const QString& path : paths)
            if (std::optional<PastedFile> file = fileAt(path))
                files.push_back(std::move(*file));
        return files;
    }
    if (source.hasText())
        return files;
    QByteArray bytes = screenshotBytes(source);
    if (bytes.isEmpty())
        return files;
    PastedFile shot{{}, PastedFiles::screenshotName(now), pngType, {}};
    if (bytes.size() > PastedFiles::sizeLimit)
        shot.refusal = overSizeLimit();
    else
        shot.data = std::move(bytes);
    files.push_back(std::move(shot));
    return files;
}
