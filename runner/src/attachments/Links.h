#pragma once
// The attachment links of a task's text: "/attachments/{id}/{name}", each naming one file the factory keeps.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace attachments {

inline constexpr std::size_t MAX_LINKS = 20;

// One attachment link found in a task: "/attachments/{id}/{name}".
struct Link {
    std::string id;    // lower-case hyphenated UUID
    std::string name;  // 1 to 120 bytes of letters, digits, ".", "_" and "-"

    std::string text() const { return "/attachments/" + id + "/" + name; }
    bool operator==(const Link&) const = default;
};

// The first 20 distinct links in the text, in text order.
std::vector<Link> links(std::string_view text);

}  // namespace attachments
