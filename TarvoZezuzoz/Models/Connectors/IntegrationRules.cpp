#include <TarvoZezuzoz/Models/Connectors/IntegrationRules.h>

#include <algorithm>

namespace IntegrationRules {
namespace {

bool listed(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

Status status(const Wire::Integration& integration, const std::function<std::string(std::uint64_t)>& ago)
{
    if (integration.lastError)
        return {"Error: " + *integration.lastError, Tone::error};
    if (integration.enabled && !integration.lastEventAt)
        return {"Connected · no events yet", Tone::muted};
    if (integration.enabled)
        return {"Connected · last event " + ago(*integration.lastEventAt), Tone::muted};
    if (integration.updatedBy)
        return {"Off", Tone::muted};
    return {"Not set up", Tone::faint};
}

bool isSecret(const Wire::Integration& integration, const std::string& field)
{
    return std::any_of(integration.fields.begin(), integration.fields.end(),
                       [&](const Wire::IntegrationField& described) { return described.name == field && described.secret; });
}

Values kept(const Wire::Integration& integration)
{
    Values values;
    for (const auto& [name, value] : integration.values)
        if (!listed(integration.fromEnv, name) && !isSecret(integration, name))
            values.emplace(name, value);
    return values;
}

Wire::ClientMessageIntegrationsSave switchedMessage(const Wire::Integration& integration, bool enabled)
{
    return {integration.kind, enabled, kept(integration)};
}

Wire::ClientMessageIntegrationsSave saveMessage(const Wire::Integration& integration, const Values& draft)
{
    Values values = kept(integration);
    for (const auto& [name, text] : draft)
        values.insert_or_assign(name, text);
    return {integration.kind, true, std::move(values)};
}

std::string webhookURL(const Wire::Integration& integration, const std::optional<std::string>& server)
{
    if (!integration.webhookUrl.starts_with('/') || !server)
        return integration.webhookUrl;
    std::string address = *server;
    while (!address.empty() && address.back() == '/')
        address.pop_back();
    address += integration.webhookUrl;
    if (integration.kind == Wire::IntegrationKind::jira)
        address += "?secret=<webhook secret>";
    return address;
}

std::optional<std::string> environmentNote(const Wire::Integration& integration)
{
    if (integration.fromEnv.empty())
        return std::nullopt;
    std::string labels;
    for (const Wire::IntegrationField& field : integration.fields)
        if (listed(integration.fromEnv, field.name))
            labels += (labels.empty() ? "" : ", ") + field.label;
    return "Set by environment: " + labels + ". A value saved here wins over it.";
}

std::string saveLabel(const Wire::Integration& integration)
{
    return integration.enabled || !integration.updatedBy ? "Save" : "Save and Turn On";
}

bool saveEnabled(const Wire::Integration& integration, const Values& draft)
{
    return !(draft.empty() && integration.enabled);
}

Input input(const Wire::Integration& integration, const Wire::IntegrationField& field)
{
    const auto stored = integration.values.find(field.name);
    const bool hasStored = stored != integration.values.end();
    const bool fromEnvironment = listed(integration.fromEnv, field.name);
    const std::string wanted = field.required ? "Required" : "Optional";
    Input shown;
    shown.fromEnvironment = fromEnvironment;
    shown.help = field.help;
    if (field.secret) {
        shown.prompt = wanted;
        if (hasStored) {
            shown.prompt.clear();
            for (int bullet = 0; bullet < 8; ++bullet)
                shown.prompt += "\u2022";
            shown.help += " Leave it blank to keep the one that's set.";
        }
    } else if (fromEnvironment) {
        shown.prompt = hasStored ? stored->second : std::string();
    } else {
        shown.text = hasStored ? stored->second : std::string();
        shown.prompt = wanted;
    }
    return shown;
}

} // namespace IntegrationRules
