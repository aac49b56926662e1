#pragma once

// A request to open one live session on the machines screen.

#include <string>

struct OpenSession {
    std::string machine;
    std::string session;
    friend bool operator==(const OpenSession&, const OpenSession&) = default;
};
