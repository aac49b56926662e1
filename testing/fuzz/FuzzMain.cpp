// The libFuzzer entry points of a fuzzing program that holds several targets: the one named by
// TARVO_FUZZ_TARGET, or else by the program's own file name (a link named after a target), runs.
#include "testing/fuzz/FuzzTargets.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace tarvo_fuzz {
namespace {

std::vector<Target>& targets() {
  static std::vector<Target> all;
  return all;
}

const Target* chosen = nullptr;

std::string_view baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? path : slash + 1;
}

const Target* find(std::string_view name) {
  for (const Target& target : targets()) {
    if (name == target.name) {
      return &target;
    }
  }
  return nullptr;
}

[[noreturn]] void refuse(std::string_view name) {
  std::fprintf(stderr, "No fuzz target is named \"%.*s\". Set TARVO_FUZZ_TARGET to one of:\n",
               static_cast<int>(name.size()), name.data());
  for (const Target& target : targets()) {
    std::fprintf(stderr, "  %s\n", target.name);
  }
  std::exit(1);
}

}  // namespace

bool add(Target target) {
  targets().push_back(target);
  return true;
}

}  // namespace tarvo_fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  const char* named = std::getenv("TARVO_FUZZ_TARGET");
  const std::string_view name = named != nullptr && *named != '\0' ? std::string_view(named)
                                                                    : tarvo_fuzz::baseName((*argv)[0]);
  tarvo_fuzz::chosen = tarvo_fuzz::find(name);
  if (tarvo_fuzz::chosen == nullptr) {
    tarvo_fuzz::refuse(name);
  }
  return tarvo_fuzz::chosen->initialize == nullptr ? 0 : tarvo_fuzz::chosen->initialize(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return tarvo_fuzz::chosen->one_input(data, size);
}
