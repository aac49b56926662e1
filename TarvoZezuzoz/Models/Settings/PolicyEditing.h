#pragma once

// A change a person makes to the factory's risk policy (in the settings panes or the risk policy
// editor), between sending it and the factory's answer. It shows as the person chose it, marked as
// saving, until the factory's own policy holds it, and only then as saved; one that does not reach
// the factory, or that the factory refuses, keeps the person's choice on screen with the reason
// beside it.

#include <TarvoKit/Wire/RiskPolicy.h>

#include <optional>
#include <string>

namespace SettingsRules {

// Whether two policies agree on what the settings panes edit: the three Merging switches (absent
// reads as on) and the Scout limit (absent reads as 3).
bool sameSettings(const Wire::RiskPolicy& one, const Wire::RiskPolicy& other);

struct PolicyEditing {
    enum class Mark { none, pending, saved, refused };
    // Whether the factory's policy holds the choice, on what the sender edits.
    using Holds = bool (*)(const Wire::RiskPolicy& factory, const Wire::RiskPolicy& chosen);

    // The policy last sent, while the factory does not hold it.
    std::optional<Wire::RiskPolicy> chosen;
    Holds holds = sameSettings;
    std::optional<std::string> refusal;
    bool saved = false;

    // The person's choice while it is not the factory's, else the factory's policy.
    const Wire::RiskPolicy& shown(const Wire::RiskPolicy& factory) const;
    // `compare` looks at what the sender edits: the panes their own fields, the editor the whole policy.
    void send(Wire::RiskPolicy policy, Holds compare = sameSettings);
    // Kept only for a change that waits: a later answer does not overwrite the first reason.
    void refuse(std::string reason);
    // The factory's policy as it arrives: its echo of the change, or anyone's change.
    void take(const Wire::RiskPolicy& factory);
    Mark mark() const;
    // What the mark says: nothing, "Saving…", "Saved", or "Not saved: " and the reason.
    std::optional<std::string> text() const;
};

} // namespace SettingsRules
