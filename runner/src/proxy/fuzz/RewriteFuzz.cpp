// Any bytes as what a local app and a browser send through the proxy: header names and values, links and
// cookies. Nothing may crash; the request always ends with its three own headers, nothing hop-by-hop
// crosses, the factory's cookies never reach the app or come back from it, and no cookie keeps a Domain.
#include "proxy/Rewrite.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// Splits the input into header pairs: lines of "name:value".
proxy::Headers headers(std::string_view input) {
    proxy::Headers out;
    while (!input.empty()) {
        const auto end = std::min(input.find('\n'), input.size());
        const auto line = input.substr(0, end);
        const auto colon = line.find(':');
        out.emplace_back(std::string(line.substr(0, colon)), colon == std::string_view::npos ? "" : std::string(line.substr(colon + 1)));
        input.remove_prefix(std::min(end + 1, input.size()));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto target = proxy::Target::make(3000, "https://app.share.example.com", std::nullopt, std::string("app.test"),
                                            std::nullopt);
    if (!target) std::abort();
    const auto given = headers(input);
    const auto sent = proxy::request_headers(given, *target);
    if (sent.size() < 3 || sent[sent.size() - 3].first != "host" || sent[sent.size() - 2].second != "identity") std::abort();
    for (const auto& [name, value] : sent)
        if (name == "cookie" && value.find("tarvo_session=") == 0) std::abort();
    const auto back = proxy::response_headers(given, *target);
    for (const auto& [name, value] : back) {
        if (proxy::hop_by_hop(name, {})) std::abort();
        if (name == "set-cookie" && proxy::sets_factory_cookie(value)) std::abort();
        if (name == "set-cookie" && proxy::strip_cookie_domain(value) != value) std::abort();
    }
    proxy::rewrite_location(input, *target);
    (void)proxy::Target::make(3000, std::string(input), std::string(input), std::string(input), std::string(input));
    return 0;
}
