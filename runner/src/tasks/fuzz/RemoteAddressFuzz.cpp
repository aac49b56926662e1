// Remote addresses and git error output of any shape: a GitHub remote read from them has valid parts,
// hiding credentials twice changes nothing more, no credentials survive in a shown address's authority,
// and a token of eight bytes or more never reaches a failure message.
#include "tasks/Git.h"
#include "remotes/Github.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view TOKEN = "ghs_fuzz_token_42";

void check(bool holds) {
    if (!holds) std::abort();
}

std::string_view authority_of(std::string_view url) {
    const auto marker = url.find("://");
    if (marker == std::string_view::npos) return {};
    const auto rest = url.substr(marker + 3);
    return rest.substr(0, rest.find('/'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    if (const auto github = tasks::parse_github(input))
        check(tasks::valid_part(github->first) && tasks::valid_part(github->second));

    const std::string shown = tasks::redact_url(input);
    check(tasks::redact_url(shown) == shown);
    const auto authority = authority_of(shown);
    const auto at = authority.rfind('@');
    check(at == std::string_view::npos || authority.substr(0, at) == "***");

    // The input stands for git's error output with the token dropped in wherever a byte asks for it.
    std::string stderr_text;
    for (const char c : input) {
        if (c == '\x01') stderr_text += TOKEN;
        else stderr_text += c;
    }
    const std::string message = tasks::failure_message(stderr_text, {"fetch"}, std::string(TOKEN));
    check(message.find(TOKEN) == std::string::npos);
    return 0;
}
