// Arbitrary bytes as a git status listing: reading never throws (an escaping exception ends the run as a
// crash), never counts more changed paths than there are lines, keeps line ends out of the branch name,
// and reads a listing with "\r\n" line ends as it reads the same listing with "\n" ones.
#include "git/Status.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string with_crlf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        if (c == '\n') out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto state = git::parse_status(input);
    const auto lines = static_cast<std::size_t>(std::ranges::count(input, '\n')) + 1;
    if (state.changed > lines) std::abort();
    if (state.branch && state.branch->find('\n') != std::string::npos) std::abort();
    if (input.find('\r') == std::string_view::npos && git::parse_status(with_crlf(input)) != state) std::abort();
    return 0;
}
