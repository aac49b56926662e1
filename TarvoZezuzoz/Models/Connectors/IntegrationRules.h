#pragma once

// The integrations pane's rules: the status line, the webhook address, each field's input, and
// what Save and the switch send. Secrets are write-only: the factory's stored text for a secret
// field is never shown and never sent back; a secret left untouched is left out of the values,
// which tells the factory to keep the one it holds.

#include <TarvoKit/Wire/ClientMessageSettings.h>
#include <TarvoKit/Wire/Connectors.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace IntegrationRules {

using Values = std::map<std::string, std::string>;

enum class Tone { error, muted, faint };
struct Status {
    std::string text;
    Tone tone = Tone::muted;
    friend bool operator==(const Status&, const Status&) = default;
};
// `ago` words a moment relative to now ("5 minutes ago").
Status status(const Wire::Integration& integration, const std::function<std::string(std::uint64_t)>& ago);

// The stored values the factory may have back: none from its environment, no secret's.
Values kept(const Wire::Integration& integration);
bool isSecret(const Wire::Integration& integration, const std::string& field);
// Turning the switch: the kept values, drafts left alone.
Wire::ClientMessageIntegrationsSave switchedMessage(const Wire::Integration& integration, bool enabled);
// Save: the kept values with the draft written over them, switched on.
Wire::ClientMessageIntegrationsSave saveMessage(const Wire::Integration& integration, const Values& draft);

// A path on the factory's own address joined to it; Jira's gets its secret's placeholder.
std::string webhookURL(const Wire::Integration& integration, const std::optional<std::string>& server);
// "Set by environment: Token, Site. A value saved here wins over it."; none without such fields.
std::optional<std::string> environmentNote(const Wire::Integration& integration);
// "Save and Turn On" for an integration set up before and now off.
std::string saveLabel(const Wire::Integration& integration);
bool saveEnabled(const Wire::Integration& integration, const Values& draft);

struct Input {
    // What the input shows without a draft entry, and its placeholder.
    std::string text;
    std::string prompt;
    bool fromEnvironment = false;
    std::string help;
    friend bool operator==(const Input&, const Input&) = default;
};
Input input(const Wire::Integration& integration, const Wire::IntegrationField& field);

} // namespace IntegrationRules
