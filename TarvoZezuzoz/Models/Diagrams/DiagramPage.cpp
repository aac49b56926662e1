#include "DiagramPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

namespace DiagramPage {
namespace {

constexpr char diagramPageTemplate[] = ":/diagrams/diagram.html";
constexpr char diagramPageLibraryTag[] = R"(<script src="mermaid.min.js"></script>)";

std::optional<Bundle>& bundled()
{
    static std::optional<Bundle> pair;
    return pair;
}

std::optional<QByteArray> diagramPageRead(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<QString> diagramPageUtf8(const QByteArray& bytes)
{
    auto decode = QStringDecoder(QStringDecoder::Utf8);
    QString text = decode(bytes);
    if (decode.hasError())
        return std::nullopt;
    return text;
}

QString diagramPageConfiguration(const std::string& source, Mode mode, bool dark, const std::optional<std::string>& query)
{
    QJsonObject configuration{
        {QStringLiteral("source"), QString::fromStdString(source)},
        {QStringLiteral("mode"), mode == Mode::viewer ? QStringLiteral("viewer") : QStringLiteral("inline")},
        {QStringLiteral("theme"), dark ? QStringLiteral("dark") : QStringLiteral("light")},
    };
    if (query)
        configuration.insert(QStringLiteral("query"), QString::fromStdString(*query));
    const std::optional<QString> json = diagramPageUtf8(QJsonDocument(configuration).toJson(QJsonDocument::Compact));
    QString text = json.value_or(QStringLiteral("{}"));
    // No text of the diagram may end the script block the configuration is written in, or turn the
    // rest of it into a comment ("<!--" before "<script"): "<" can stand only inside a JSON string,
    // where its escape reads the same.
    text.replace(QLatin1Char('<'), QStringLiteral("\\u003c"));
    return text;
}

QString diagramPageEscaped(const std::string& text)
{
    QString escaped = QString::fromStdString(text);
    escaped.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    escaped.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    escaped.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return escaped;
}

QString diagramPageFallback(const std::string& source)
{
    return QStringLiteral("<p style=\"font:13px sans-serif;color:#c92a2a\">") + QLatin1String(missingLine) + QStringLiteral("</p><pre>")
        + diagramPageEscaped(source) + QStringLiteral("</pre>");
}

constexpr const char* configurationScript = "<script>window.TARVO_DIAGRAM = ";

} // namespace

bool saysDrawn(const QString& title)
{
    return title == QLatin1String("rendered") || title == QLatin1String("failed");
}

bool saysWhenDrawn(const QString& html)
{
    return html.contains(QLatin1String(configurationScript));
}

QString html(const std::string& source, Mode mode, bool dark, const std::optional<std::string>& query)
{
    return html(load(), source, mode, dark, query);
}

QString html(const std::optional<Bundle>& bundle, const std::string& source, Mode mode, bool dark, const std::optional<std::string>& query)
{
    if (!bundle)
        return diagramPageFallback(source);
    const QString injection = QLatin1String(configurationScript) + diagramPageConfiguration(source, mode, dark, query)
        + QStringLiteral(";</script>\n") + QLatin1String(diagramPageLibraryTag);
    QString page = bundle->page;
    page.replace(QLatin1String(diagramPageLibraryTag), injection);
    return page;
}

const std::optional<Bundle>& load()
{
    std::optional<Bundle>& pair = bundled();
    if (pair)
        return pair;
    const std::optional<QByteArray> page = diagramPageRead(QString::fromLatin1(diagramPageTemplate));
    const std::optional<QString> pageText = page ? diagramPageUtf8(*page) : std::nullopt;
    if (!pageText)
        return pair;
    std::optional<QByteArray> library = diagramPageRead(libraryPath());
    if (!library || !diagramPageUtf8(*library))
        return pair;
    pair = Bundle{*pageText, std::move(*library)};
    return pair;
}

QString libraryPath()
{
    const QString chosen = qEnvironmentVariable(libraryOverride);
    if (!chosen.isEmpty())
        return chosen;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/tarvo-zezuzoz/") + QLatin1String(libraryName));
}

} // namespace DiagramPage
