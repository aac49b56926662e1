#include <TarvoZezuzoz/Models/PastedFiles.h>

#include <QMimeDatabase>

#include <algorithm>

namespace PastedFiles {

QString placeholderBlock(const QString& text, TextRange selection, const QStringList& placeholders)
{
    const QChar lineBreak = QLatin1Char('\n');
    const bool startsLine = selection.location < 1 || text.at(selection.location - 1) == lineBreak;
    const qsizetype end = selection.end();
    const bool moreOnLine = end < text.size() && text.at(end) != lineBreak;
    QString block = placeholders.join(lineBreak);
    if (!startsLine)
        block.prepend(lineBreak);
    if (moreOnLine)
        block.append(lineBreak);
    return block;
}

QString screenshotName(const QDateTime& localTime)
{
    return QStringLiteral("screenshot-") + localTime.toString(QStringLiteral("yyyy-MM-dd-HHmmss")) +
           QStringLiteral(".png");
}

QString mimeForName(const QString& fileName)
{
    static const QMimeDatabase types;
    const QMimeType type = types.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    return type.isValid() && !type.isDefault() ? type.name() : QStringLiteral("application/octet-stream");
}

TextRange clampedSelection(TextRange selection, qsizetype textLength)
{
    const qsizetype location = std::clamp<qsizetype>(selection.location, 0, textLength);
    const qsizetype length = std::min(std::max<qsizetype>(textLength - location, 0), std::max<qsizetype>(selection.length, 0));
    return {location, length};
}

}  // namespace PastedFiles
