#include <TarvoZezuzoz/Models/AttachmentLinks.h>

#include <QUrl>

namespace AttachmentLinks {

namespace {

bool isMarkup(QChar character)
{
    static const QString markup = QStringLiteral("\\`*_[]()<>!~&");
    return markup.contains(character);
}

}  // namespace

QString attachmentPath(const QString& path)
{
    return QUrl::fromPercentEncoding(path.toUtf8());
}

ImageSource imageSourceOf(const QString& path)
{
    if (path.isEmpty() || path.startsWith(uploadMarker))
        return ImageSource::uploading;
    if (path.startsWith(attachmentFolder))
        return ImageSource::attachment;
    const QUrl address(path, QUrl::StrictMode);
    if (address.isValid() && address.scheme() == QLatin1String("https") && !address.host().isEmpty())
        return ImageSource::web;
    return ImageSource::refused;
}

QString escapedText(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() * 2);
    for (const QChar character : text) {
        if (character == QLatin1Char('\n') || character == QLatin1Char('\r')) {
            escaped += QLatin1Char(' ');
            continue;
        }
        if (isMarkup(character))
            escaped += QLatin1Char('\\');
        escaped += character;
    }
    return escaped;
}

QString encodedPath(const QString& path)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(path, "/"));
}

QString attachmentMarkdown(const QString& name, const QString& mime, const QString& path)
{
    const QString link = QLatin1Char('[') + escapedText(name) + QStringLiteral("](") + encodedPath(path) + QLatin1Char(')');
    return mime.startsWith(QLatin1String("image/")) ? QLatin1Char('!') + link : link;
}

QString uploadPlaceholder(const QString& name, const QString& token)
{
    return QStringLiteral("![Uploading ") + escapedText(name) + QStringLiteral("\u2026](") + uploadMarker + token +
           QLatin1Char(')');
}

QString failureNote(const QString& name, const QString& error)
{
    return QStringLiteral("_Couldn't upload ") + escapedText(name) + QStringLiteral(": ") + escapedText(error) +
           QLatin1Char('_');
}

}  // namespace AttachmentLinks
