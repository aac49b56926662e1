#include "ArtifactFiles.h"

#include <TarvoKit/Client/HTTPTransport.h>

#include <QRegularExpression>
#include <QStringDecoder>

namespace ArtifactFiles {

QString policyElement(std::string_view policy)
{
    return QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"")
           + QString::fromUtf8(policy.data(), qsizetype(policy.size())) + QStringLiteral("\">");
}

QString page(const QByteArray& bytes, Wire::ArtifactKind kind, std::string_view policy)
{
    // A leading byte order mark is kept: the policy goes after it, as after any text before the doctype.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8(bytes);
    const QString meta = policyElement(policy);
    if (kind == Wire::ArtifactKind::svg)
        return QStringLiteral("<!doctype html><html><head>") + meta
               + QStringLiteral("<style>html,body{margin:0;height:100%;display:grid;place-items:center;background:#fff}"
                                "svg{max-width:100%;max-height:100%}</style></head><body>")
               + text + QStringLiteral("</body></html>");
    static const QRegularExpression doctype(QStringLiteral("^\\x{FEFF}?\\s*<!doctype[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch found = doctype.match(text);
    if (!found.hasMatch())
        return meta + text;
    QString result = text;
    result.insert(found.capturedEnd(), meta);
    return result;
}

QString externalPage(const QByteArray& bytes, Wire::ArtifactKind kind)
{
    static const QRegularExpression refresh(QStringLiteral("<meta[^>]*http-equiv\\s*=\\s*[\"']?refresh[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString shown = page(bytes, kind, externalPolicy);
    shown.replace(refresh, QString());
    return shown;
}

QString safeComponent(const std::string& name)
{
    QString safe;
    for (const QChar c : QString::fromStdString(name))
        if ((c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('-'))
            safe += c;
        else
            safe += QLatin1Char('_');
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    safe.truncate(100);
    return safe.isEmpty() ? QStringLiteral("artifact") : safe;
}

bool isPageKind(Wire::ArtifactKind kind)
{
    return kind == Wire::ArtifactKind::html || kind == Wire::ArtifactKind::svg;
}

std::string_view symbolName(Wire::ArtifactKind kind)
{
    using Case = Wire::ArtifactKindCase;
    const std::optional<Case> known = kind.knownCase();
    if (!known)
        return "doc";
    switch (*known) {
    case Case::html: return "chart.bar.doc.horizontal";
    case Case::image: return "photo";
    case Case::svg: return "scribble.variable";
    case Case::pdf: return "doc.richtext";
    case Case::markdown: return "text.document";
    case Case::text: return "doc.plaintext";
    case Case::data: return "tablecells";
    }
    return "doc";
}

std::optional<std::string> refusal(qsizetype size)
{
    if (size <= sizeCap)
        return std::nullopt;
    return TransportError::tooLarge(sizeCap).description;
}

} // namespace ArtifactFiles
