#pragma once
// What this build is: the runner's version and the machine it was built for.
#include <TarvoVersion.h>

#include <string_view>

namespace version {

inline constexpr std::string_view number = TARVO_VERSION;
inline constexpr std::string_view user_agent = "tarvo-runner/" TARVO_VERSION;

#if defined(__APPLE__)
inline constexpr std::string_view os = "macos";
#elif defined(__linux__)
inline constexpr std::string_view os = "linux";
#else
#error "tarvo-runner builds for macOS and Linux"
#endif

#if defined(__aarch64__)
inline constexpr std::string_view arch = "aarch64";
#elif defined(__x86_64__)
inline constexpr std::string_view arch = "x86_64";
#else
#error "tarvo-runner builds for aarch64 and x86_64"
#endif

#if defined(__APPLE__) && defined(__aarch64__)
inline constexpr std::string_view target = "aarch64-apple-darwin";
#elif defined(__APPLE__)
inline constexpr std::string_view target = "x86_64-apple-darwin";
#elif defined(__aarch64__)
inline constexpr std::string_view target = "aarch64-unknown-linux-gnu";
#else
inline constexpr std::string_view target = "x86_64-unknown-linux-gnu";
#endif

}  // namespace version
