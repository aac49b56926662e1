#pragma once

// One MCP connector being edited. A draft made from a stored connector knows only the names of
// the variables or headers the factory holds for it, never their values: such a kept key goes back
// with an empty value, which the factory reads as "keep the stored one".

#include <TarvoKit/Wire/Connectors.h>

#include <QUuid>

#include <optional>
#include <set>
#include <string>
#include <vector>

struct ConnectorDraft {
    struct Secret {
        QUuid id = QUuid::createUuid();
        std::string key;
        std::string value;
        // The factory holds a value for this key; its name cannot be changed.
        bool stored = false;
        friend bool operator==(const Secret&, const Secret&) = default;
    };

    QUuid id = QUuid::createUuid();
    std::optional<std::string> original;
    std::string name;
    Wire::McpTransport transport = Wire::McpTransport::stdio;
    std::string command;
    std::string args;
    std::string url;
    std::vector<Secret> secrets;
    bool enabled = true;
    bool autoAllow = false;
    std::optional<Wire::McpTransport> savedTransport;
    std::vector<std::string> savedKeys;

    ConnectorDraft() = default;
    explicit ConnectorDraft(const Wire::McpConnector& connector);

    bool isHttp() const { return transport.rawValue() == "http"; }
    // After the person picked another transport: kept keys belong to the stored transport only.
    void transportChanged();
    // The secret row of this id; none once it was removed.
    Secret* secret(const QUuid& secretID);
    void removeSecret(const QUuid& secretID);
    // The record to save.
    Wire::McpConnector connector() const;
    // The first thing that keeps the draft from being saved; an empty text disables Save without a
    // message; none when it may be saved. `taken` holds the other connectors' names.
    std::optional<std::string> problem(const std::set<std::string>& taken) const;
};

namespace ConnectorRules {

// Spaces and tabs off both ends; line breaks stay.
std::string trimmed(std::string_view text);
// The connector's command line, or its address.
std::string target(const Wire::McpConnector& connector);
// " · 2 secrets set · tools allowed without asking".
std::string tags(const Wire::McpConnector& connector);
// "Connectors", "1 connector", "3 connectors".
std::string sectionTitle(std::size_t count);
// The footer naming the connector's tools.
std::string toolsFooter(const std::string& name);

// The list to send when the person saves (a record) or deletes (none) the draft's connector, from
// the factory's list at that moment. None when the connector being edited has been removed from
// the factory meanwhile: saving would bring it back, deleting would change nothing.
std::optional<std::vector<Wire::McpConnector>> saved(const std::vector<Wire::McpConnector>& current, const std::optional<std::string>& original,
                                                     const std::optional<Wire::McpConnector>& record);
// The list with every connector of that name switched on or off.
std::vector<Wire::McpConnector> switched(std::vector<Wire::McpConnector> current, const std::string& name, bool enabled);
// The names the draft may not take: every connector's but its own.
std::set<std::string> taken(const std::vector<Wire::McpConnector>& current, const std::optional<std::string>& original);

} // namespace ConnectorRules
