#pragma once
// The release manifest "tarvo-runner/latest.json": the newest version and, per build target, where its
// executable lies and the size and SHA-256 that pin it. Read only after its signature checked out.
#include "base/Errors.h"
#include "update/SemVer.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace update {

struct Asset {
    std::string path;
    std::uint64_t size = 0;
    std::string sha256;
};

struct Manifest {
    SemVer version;
    std::optional<std::string> publishedAt;
    std::optional<std::string> notes;
    std::map<std::string, Asset> targets;

    // One JSON object; unknown keys are skipped, a key given twice in the manifest or in an asset fails
    // (in "targets" the later one wins).
    static errors::Result<Manifest> parse(std::string_view bytes);
    // The asset of a target, none when the manifest has no build for it; a malformed asset fails.
    errors::Result<const Asset*> asset(std::string_view triple) const;
};

}  // namespace update
