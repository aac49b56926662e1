#pragma once

// The size a container offers a child it lays out: each side a length in device-independent pixels,
// or none when the container leaves that side to the child.

#include <optional>

struct SizeProposal {
    std::optional<double> width;
    std::optional<double> height;
};
