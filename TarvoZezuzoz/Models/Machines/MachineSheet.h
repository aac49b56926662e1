#pragma once

// Which set-up sheet shows: a new one, or the one editing an existing machine or goal.

#include <optional>
#include <string>

struct MachineSheet {
    // The machine id or goal name being edited; none for a new one.
    std::optional<std::string> editing;

    static MachineSheet makeNew() { return {}; }
    static MachineSheet edit(std::string name) { return {std::move(name)}; }
    bool isNew() const { return !editing.has_value(); }

    friend bool operator==(const MachineSheet&, const MachineSheet&) = default;
};
