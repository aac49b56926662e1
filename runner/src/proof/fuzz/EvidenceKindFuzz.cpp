// Arbitrary file bytes and names through the kind recognisers and the stored name. A kind is always one
// of the known types; evidence text and artifact text agree on what is text; a stored name is at most 80
// safe characters, never empty, and storing it again changes nothing.
#include "proof/Upload.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

constexpr std::array kEvidenceTypes = {"image/png", "image/jpeg", "image/webp", "video/mp4",
                                       "video/quicktime", "video/webm", "text/plain"};
constexpr std::array kArtifactTypes = {"image/png",  "image/jpeg", "image/webp",    "image/gif",
                                       "application/pdf", "image/svg+xml", "text/html", "application/json",
                                       "text/markdown", "text/csv", "text/plain"};

template <class Types>
bool known(const Types& types, const std::string& type) {
    return std::ranges::find(types, type) != types.end();
}

bool safe(const std::string& name) {
    return !name.empty() && name.size() <= proof::kStoredNameLength && std::ranges::all_of(name, [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
               c == '-';
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto name_end = std::min<std::size_t>(input.find('\n'), 200);
    const std::string_view name = input.substr(0, name_end);

    const auto stored = proof::stored_name(name);
    if (!safe(stored) || proof::stored_name(stored) != stored) std::abort();

    const auto evidence = proof::evidence_type(input);
    if (evidence && !known(kEvidenceTypes, *evidence)) std::abort();
    const auto artifact = proof::artifact_type(input, stored);
    if (artifact && !known(kArtifactTypes, *artifact)) std::abort();
    if (evidence == std::optional<std::string>("text/plain") && !artifact) std::abort();
    return 0;
}
