#pragma once
// The project block: what an agent is told about its task's project, put before its first prompt.
#include "zezuzoz/Records.h"

#include <string>
#include <string_view>

namespace zezuzoz {

// A Markdown text starting with "### Project" and the repository line; never empty.
std::string render(std::string_view repo, std::string_view name, const Settings& settings);

}  // namespace zezuzoz
