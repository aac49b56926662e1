#include <TarvoKit/Wire/Connectors.h>

#include <TarvoKit/Wire/CodingImpl.h>

#include <algorithm>
#include <ostream>

WIRE_CODING_INSTANTIATE(Wire::McpConnector)
WIRE_CODING_INSTANTIATE(Wire::IntegrationField)
WIRE_CODING_INSTANTIATE(Wire::Integration)

namespace Wire {
namespace {

// Stands in for a value that may be secret: it says a value is set without showing it.
constexpr const char* redactedMark = "<redacted>";

void redactAll(std::map<std::string, std::string>& values)
{
    for (auto& [name, value] : values)
        value = redactedMark;
}

bool isPlainField(const Integration& integration, const std::string& name)
{
    return std::ranges::any_of(integration.fields,
        [&name](const IntegrationField& field) { return field.name == name && !field.secret; });
}

} // namespace

std::string redacted(const McpConnector& connector)
{
    McpConnector shown = connector;
    redactAll(shown.env);
    redactAll(shown.headers);
    // These records hold no floating-point numbers, the only values encoding can refuse.
    return encodeJSON(shown).value();
}

std::string redacted(const Integration& integration)
{
    Integration shown = integration;
    for (auto& [name, value] : shown.values)
        if (!isPlainField(integration, name))
            value = redactedMark;
    return encodeJSON(shown).value();
}

std::ostream& operator<<(std::ostream& out, const McpConnector& connector)
{
    return out << redacted(connector);
}

std::ostream& operator<<(std::ostream& out, const Integration& integration)
{
    return out << redacted(integration);
}

} // namespace Wire
