#pragma once
// Folder texts as people and agents write them.
#include <filesystem>
#include <string_view>

namespace paths {

// A leading "~" stands for $HOME.
std::filesystem::path expand_home(std::string_view path);

}  // namespace paths
