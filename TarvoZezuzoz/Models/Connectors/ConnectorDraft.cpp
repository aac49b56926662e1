#include <TarvoZezuzoz/Models/Connectors/ConnectorDraft.h>

#include <TarvoZezuzoz/Models/Connectors/ShellWords.h>

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <map>

namespace ConnectorRules {

std::string trimmed(std::string_view text)
{
    const QString whole = QString::fromUtf8(text.data(), qsizetype(text.size()));
    const auto isBlank = [](QChar character) { return character == u'\t' || character.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = whole.size();
    while (start < end && isBlank(whole[start]))
        ++start;
    while (end > start && isBlank(whole[end - 1]))
        --end;
    return whole.sliced(start, end - start).toStdString();
}

} // namespace ConnectorRules

namespace {

bool isHttp(const Wire::McpTransport& transport)
{
    return transport.rawValue() == "http";
}

std::string lowered(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().toStdString();
}

} // namespace

ConnectorDraft::ConnectorDraft(const Wire::McpConnector& connector)
    : original(connector.name),
      name(connector.name),
      transport(::isHttp(connector.transport) ? Wire::McpTransport::http : Wire::McpTransport::stdio),
      command(connector.command.value_or("")),
      args(ShellWords::join(connector.args)),
      url(connector.url.value_or("")),
      enabled(connector.enabled),
      autoAllow(connector.autoAllow),
      savedTransport(transport)
{
    for (const auto& [key, value] : isHttp() ? connector.headers : connector.env)
        savedKeys.push_back(key);
    std::sort(savedKeys.begin(), savedKeys.end());
    for (const std::string& key : savedKeys)
        secrets.push_back(Secret{QUuid::createUuid(), key, {}, true});
}

void ConnectorDraft::transportChanged()
{
    std::erase_if(secrets, [](const Secret& secret) { return secret.stored; });
    if (!savedTransport || savedTransport->rawValue() != transport.rawValue())
        return;
    std::vector<Secret> kept;
    for (const std::string& key : savedKeys)
        kept.push_back(Secret{QUuid::createUuid(), key, {}, true});
    secrets.insert(secrets.begin(), kept.begin(), kept.end());
}

ConnectorDraft::Secret* ConnectorDraft::secret(const QUuid& secretID)
{
    const auto found = std::ranges::find(secrets, secretID, &Secret::id);
    return found == secrets.end() ? nullptr : &*found;
}

void ConnectorDraft::removeSecret(const QUuid& secretID)
{
    std::erase_if(secrets, [&](const Secret& held) { return held.id == secretID; });
}

Wire::McpConnector ConnectorDraft::connector() const
{
    std::map<std::string, std::string> values;
    for (const Secret& secret : secrets) {
        std::string key = ConnectorRules::trimmed(secret.key);
        if (!key.empty())
            values.try_emplace(std::move(key), secret.value);
    }
    Wire::McpConnector record;
    record.name = lowered(ConnectorRules::trimmed(name));
    record.transport = isHttp() ? Wire::McpTransport::http : Wire::McpTransport::stdio;
    if (isHttp()) {
        record.url = ConnectorRules::trimmed(url);
        record.headers = std::move(values);
    } else {
        record.command = ConnectorRules::trimmed(command);
        record.args = ShellWords::split(args);
        record.env = std::move(values);
    }
    record.enabled = enabled;
    record.autoAllow = autoAllow;
    return record;
}

namespace {

bool isLoopback(const std::string& url)
{
    static const QRegularExpression loopback(QStringLiteral(R"(^http://(localhost|127\.\d{1,3}\.\d{1,3}\.\d{1,3}|\[::1\])(:\d+)?(/|$))"),
                                             QRegularExpression::CaseInsensitiveOption);
    return loopback.match(QString::fromStdString(url)).hasMatch();
}

} // namespace

std::optional<std::string> ConnectorDraft::problem(const std::set<std::string>& taken) const
{
    const std::string normalised = lowered(ConnectorRules::trimmed(name));
    if (normalised.empty())
        return std::string();
    static const QRegularExpression allowed(QStringLiteral("^[a-z0-9][a-z0-9-]*$"));
    if (!allowed.match(QString::fromStdString(normalised)).hasMatch())
        return std::string("Lowercase letters, digits and dashes.");
    if (normalised == "tarvo")
        return std::string("tarvo is the factory's own server.");
    if (taken.contains(normalised))
        return "There's already a connector named " + normalised + ".";
    if (!isHttp() && ConnectorRules::trimmed(command).empty())
        return std::string();
    // Headers often carry a token: plain http is for a server on this machine only.
    if (isHttp() && !url.starts_with("https://")) {
        if (!url.starts_with("http://"))
            return std::string("An http(s) URL.");
        if (!isLoopback(url))
            return std::string("Use https: http is only for a server on this machine.");
    }
    for (const Secret& secret : secrets)
        if (!secret.key.empty() && secret.value.empty() && !secret.stored)
            return secret.key + " needs a value.";
    return std::nullopt;
}

namespace ConnectorRules {

std::string target(const Wire::McpConnector& connector)
{
    if (isHttp(connector.transport))
        return connector.url.value_or("");
    std::vector<std::string> words{connector.command.value_or("")};
    words.insert(words.end(), connector.args.begin(), connector.args.end());
    return ShellWords::join(words);
}

std::string tags(const Wire::McpConnector& connector)
{
    const std::size_t secrets = isHttp(connector.transport) ? connector.headers.size() : connector.env.size();
    std::string text;
    if (secrets == 1)
        text += " · 1 secret set";
    else if (secrets > 1)
        text += " · " + std::to_string(secrets) + " secrets set";
    if (connector.autoAllow)
        text += " · tools allowed without asking";
    return text;
}

std::string sectionTitle(std::size_t count)
{
    if (count == 0)
        return "Connectors";
    if (count == 1)
        return "1 connector";
    return std::to_string(count) + " connectors";
}

std::string toolsFooter(const std::string& name)
{
    const std::string shown = name.empty() ? std::string("name") : lowered(name);
    return "Its tools are mcp__" + shown +
           "__* in every session. The command runs on each machine, so it has to be installed there (npx and uvx fetch theirs).";
}

std::optional<std::vector<Wire::McpConnector>> saved(const std::vector<Wire::McpConnector>& current, const std::optional<std::string>& original,
                                                     const std::optional<Wire::McpConnector>& record)
{
    std::vector<Wire::McpConnector> list = current;
    if (!original) {
        if (record)
            list.push_back(*record);
        return list;
    }
    const auto found = std::find_if(list.begin(), list.end(), [&](const Wire::McpConnector& connector) { return connector.name == *original; });
    if (found == list.end())
        return std::nullopt;
    if (record)
        *found = *record;
    else
        list.erase(found);
    return list;
}

std::vector<Wire::McpConnector> switched(std::vector<Wire::McpConnector> current, const std::string& name, bool enabled)
{
    for (Wire::McpConnector& connector : current)
        if (connector.name == name)
            connector.enabled = enabled;
    return current;
}

std::set<std::string> taken(const std::vector<Wire::McpConnector>& current, const std::optional<std::string>& original)
{
    std::set<std::string> names;
    for (const Wire::McpConnector& connector : current)
        names.insert(connector.name);
    if (original)
        names.erase(*original);
    return names;
}

} // namespace ConnectorRules
