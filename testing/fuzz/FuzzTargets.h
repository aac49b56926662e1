#pragma once
// The fuzz targets compiled into one fuzzing program. Each target's source defines the usual libFuzzer
// entry points under names of its own (the build renames them); a generated source adds the target here.

#include <cstddef>
#include <cstdint>

namespace tarvo_fuzz {

using OneInput = int (*)(const std::uint8_t* data, std::size_t size);
using Initialize = int (*)(int* argc, char*** argv);

struct Target {
  const char* name;
  OneInput one_input;
  Initialize initialize;  // null when the target has none
};

// Adds a target during static initialisation; returns true so that it can initialise a constant.
bool add(Target target);

}  // namespace tarvo_fuzz
