#pragma once

// A recently ended agent session, as the client keeps it for the machines page and the session screen.

#include <TarvoKit/Wire/Sessions.h>

#include <optional>
#include <string>

struct EndRecord {
    std::string machine;
    Wire::SessionEnd end;
    // The task the session worked for, when the factory's machine record still named it.
    std::optional<std::string> task;
    const std::string& id() const { return end.id; }
    friend bool operator==(const EndRecord&, const EndRecord&) = default;
};
