#pragma once
// Tables of the factory's frames name their request id "ID"; one fixed UUID stands in for it.
#include <string>

namespace runner_test {

inline constexpr const char* kInboundId = "123e4567-e89b-12d3-a456-426614174000";

inline std::string with_id(std::string text) {
    for (auto at = text.find("ID"); at != std::string::npos; at = text.find("ID")) text.replace(at, 2, kInboundId);
    return text;
}

}  // namespace runner_test
