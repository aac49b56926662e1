#include "DocEditorRules.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

namespace DocEditor {
namespace {

QString themeWord(bool dark)
{
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// A text as a script's string literal.
QString scriptString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString scriptJSON(const QJsonArray& array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::optional<QJsonValue> parsed(const QString& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (document.isArray())
        return QJsonValue(document.array());
    return QJsonValue(document.object());
}

} // namespace

std::optional<QUrl> pageURL(const Source& source, bool dark)
{
    if (source.kind == Source::Kind::demo)
        return QUrl(QStringLiteral("tarvo-docs://embed/embed.html?theme=") + themeWord(dark));
    if (!source.url.isValid() || source.url.isEmpty())
        return std::nullopt;
    QUrl page = source.url;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("theme"), themeWord(dark));
    page.setQuery(query);
    return page;
}

Route route(const QUrl& address, const std::optional<QUrl>& embed, bool isMainFrame)
{
    if (!embed)
        return {};
    if (address.scheme() != embed->scheme() || address.host(QUrl::FullyEncoded) != embed->host(QUrl::FullyEncoded) ||
        address.port() != embed->port())
        return {};
    if (address.path(QUrl::FullyEncoded) == embed->path(QUrl::FullyEncoded))
        return {Route::Kind::allow, {}};
    if (!isMainFrame)
        return {Route::Kind::allow, {}};
    if (!address.hasFragment())
        return {};
    static const QRegularExpression taskLink(QStringLiteral("^/?task/([A-Za-z]+-[0-9]+)$"));
    const QRegularExpressionMatch match = taskLink.match(address.fragment(QUrl::FullyEncoded));
    if (!match.hasMatch())
        return {};
    return {Route::Kind::task, match.captured(1)};
}

QString routeText(const Route& route)
{
    switch (route.kind) {
    case Route::Kind::allow:
        return QStringLiteral("allow");
    case Route::Kind::task:
        return QStringLiteral("task ") + route.taskId;
    case Route::Kind::external:
        break;
    }
    return QStringLiteral("external");
}

bool opensOutside(const QUrl& address)
{
    const QString scheme = address.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

std::optional<Peer> parsePeer(const QJsonObject& object)
{
    const QJsonValue login = object.value(QLatin1String("login"));
    if (!login.isString() || login.toString().isEmpty())
        return std::nullopt;
    Peer peer{login.toString(), login.toString(), QStringLiteral("#888888"), std::nullopt};
    if (const QJsonValue avatar = object.value(QLatin1String("avatar")); avatar.isString() && !avatar.toString().isEmpty())
        peer.avatar = avatar.toString();
    if (const QJsonValue name = object.value(QLatin1String("name")); name.isString())
        peer.name = name.toString();
    if (const QJsonValue color = object.value(QLatin1String("color")); color.isString())
        peer.color = color.toString();
    return peer;
}

std::vector<Peer> parsePeers(const QJsonValue& list)
{
    if (!list.isArray())
        return {};
    std::vector<Peer> peers;
    for (const QJsonValue& element : list.toArray()) {
        if (!element.isObject())
            return {};
        if (auto peer = parsePeer(element.toObject()))
            peers.push_back(std::move(*peer));
    }
    return peers;
}

QJsonObject loadObject(const Inputs& inputs)
{
    QJsonObject load{
        {QStringLiteral("docId"), inputs.docId},
        {QStringLiteral("me"), inputs.me},
        {QStringLiteral("members"), inputs.members},
        {QStringLiteral("goals"), inputs.goals},
        {QStringLiteral("docGoal"), inputs.docGoal ? QJsonValue(*inputs.docGoal) : QJsonValue(QJsonValue::Null)},
    };
    const std::pair<const char*, const QString*> payloads[] = {
        {"tasks", &inputs.tasksJSON}, {"threads", &inputs.threadsJSON}, {"decisions", &inputs.decisionsJSON}};
    for (const auto& [key, json] : payloads)
        if (auto value = parsed(*json))
            load.insert(QLatin1String(key), *value);
    if (inputs.source.kind == Source::Kind::demo)
        load.insert(QStringLiteral("demo"), QJsonObject{{QStringLiteral("markdown"), inputs.source.markdown}});
    return load;
}

bool needsReload(const std::optional<Inputs>& previous, const Inputs& next)
{
    return !previous || previous->docId != next.docId || previous->source != next.source ||
           previous->reloadToken != next.reloadToken;
}

std::vector<Push> pushes(const Inputs& previous, const Inputs& next)
{
    std::vector<Push> calls;
    if (previous.dark != next.dark)
        calls.push_back(Push::theme);
    if (previous.threadsJSON != next.threadsJSON)
        calls.push_back(Push::threads);
    if (previous.decisionsJSON != next.decisionsJSON)
        calls.push_back(Push::decisions);
    if (previous.tasksJSON != next.tasksJSON)
        calls.push_back(Push::tasks);
    if (previous.goals != next.goals || previous.docGoal != next.docGoal)
        calls.push_back(Push::goals);
    return calls;
}

QString pushScript(Push push, const Inputs& inputs)
{
    switch (push) {
    case Push::theme:
        return QStringLiteral("window.tarvoDocs?.setTheme(%1)").arg(scriptString(themeWord(inputs.dark)));
    case Push::threads:
        return QStringLiteral("window.tarvoDocs?.updateThreads(JSON.parse(%1))").arg(scriptString(inputs.threadsJSON));
    case Push::decisions:
        return QStringLiteral("window.tarvoDocs?.updateDecisions(JSON.parse(%1))").arg(scriptString(inputs.decisionsJSON));
    case Push::tasks:
        return QStringLiteral("window.tarvoDocs?.updateTasks(JSON.parse(%1))").arg(scriptString(inputs.tasksJSON));
    case Push::goals:
        break;
    }
    const QString docGoal = inputs.docGoal ? scriptString(*inputs.docGoal) : QStringLiteral("null");
    return QStringLiteral("window.tarvoDocs?.updateGoals(%1, %2)").arg(scriptJSON(inputs.goals), docGoal);
}

std::optional<QString> embedFileName(const QUrl& address)
{
    if (address.scheme() != QLatin1String(scheme) || address.host() != QLatin1String(schemeHost))
        return std::nullopt;
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
    const QString name = address.fileName(QUrl::FullyDecoded);
    if (!plainName.match(name).hasMatch())
        return std::nullopt;
    return name;
}

QByteArray embedContentType(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : fileName.mid(dot + 1);
    QByteArray type = "application/octet-stream";
    if (extension == QLatin1String("html"))
        type = "text/html";
    else if (extension == QLatin1String("js"))
        type = "text/javascript";
    else if (extension == QLatin1String("css"))
        type = "text/css";
    return type + "; charset=utf-8";
}

std::uint32_t peerColor(const QString& text)
{
    constexpr std::uint32_t grey = 0x888888;
    QString digits = text;
    while (digits.startsWith(QLatin1Char('#')))
        digits.remove(0, 1);
    while (digits.endsWith(QLatin1Char('#')))
        digits.chop(1);
    bool negative = false;
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-'))) {
        negative = digits.front() == QLatin1Char('-');
        digits.remove(0, 1);
    }
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
    if (!hex.match(digits).hasMatch())
        return grey;
    std::uint64_t value = 0;
    for (const QChar digit : digits) {
        value = value * 16 + std::uint64_t(QString(digit).toUInt(nullptr, 16));
        if (value > 0xFFFFFFFFu)
            return grey;
    }
    if (negative && value != 0)
        return grey;
    return std::uint32_t(value) & 0xFFFFFFu;
}

QString syncHelp(const QString& status, bool synced)
{
    if (synced)
        return QStringLiteral("Synced");
    QString help;
    bool wordStart = true;
    for (const QChar character : status) {
        help += wordStart ? character.toUpper() : character.toLower();
        wordStart = !character.isLetterOrNumber();
    }
    return help;
}

SyncLight syncLight(const QString& status, bool synced, bool hasError)
{
    if (hasError)
        return SyncLight::failed;
    if (synced && status == QLatin1String("connected"))
        return SyncLight::inStep;
    return SyncLight::waiting;
}

} // namespace DocEditor
