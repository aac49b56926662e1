#pragma once

// A live session open in full on the machines page: its machine and its id.

#include <string>

struct LiveSessionShown {
    std::string machine;
    std::string session;
    friend bool operator==(const LiveSessionShown&, const LiveSessionShown&) = default;
};
