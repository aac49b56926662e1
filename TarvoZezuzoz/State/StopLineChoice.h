#pragma once

// One entry of the stop-the-line picker: what it reads and what it stops.

#include <TarvoZezuzoz/Models/Shell/LineStop.h>

#include <string>

struct StopLineChoice {
    std::string label;
    LineStop::Target target;
    friend bool operator==(const StopLineChoice&, const StopLineChoice&) = default;
};
