// Arbitrary task text through the attachment link finder. Every link found is well formed and is written
// in the text as found; at most 20 are found, none twice; each link read alone finds itself again; and
// since a space ends any link, two texts joined by one find the first text's links followed by the second's.
#include "attachments/Links.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool well_formed(const attachments::Link& link) {
    if (link.id.size() != 36) return false;
    for (std::size_t i = 0; i < link.id.size(); ++i) {
        const char c = link.id[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    const auto& name = link.name;
    if (name.empty() || name.size() > 120 || name.find("..") != std::string::npos) return false;
    if (name.front() == '-' || name.front() == '.' || name.back() == '.') return false;
    return std::ranges::all_of(name, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

// The first 20 distinct links of two lists taken one after the other.
std::vector<attachments::Link> joined(std::vector<attachments::Link> first, const std::vector<attachments::Link>& second) {
    for (const auto& link : second)
        if (first.size() < attachments::MAX_LINKS && std::ranges::find(first, link) == first.end()) first.push_back(link);
    return first;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto found = attachments::links(input);
    if (found.size() > attachments::MAX_LINKS) std::abort();
    for (std::size_t i = 0; i < found.size(); ++i) {
        const auto& link = found[i];
        if (!well_formed(link)) std::abort();
        if (input.find(link.text()) == std::string_view::npos) std::abort();
        if (std::find(found.begin() + static_cast<std::ptrdiff_t>(i) + 1, found.end(), link) != found.end()) std::abort();
        if (attachments::links(link.text()) != std::vector<attachments::Link>{link}) std::abort();
    }
    const auto first = input.substr(0, size / 2);
    const auto second = input.substr(size / 2);
    const std::string both = std::string(first) + " " + std::string(second);
    if (attachments::links(both) != joined(attachments::links(first), attachments::links(second))) std::abort();
    return 0;
}
