#pragma once
// Keeping known secret values out of a session's terminal output, which arrives in arbitrary chunks: the
// scrubber holds back whatever could still be the start of a value until later output settles it. The
// session's secrets file for the agent's shell, and the values the runner keeps to go on scrubbing after
// it restarts.
#include "base/Errors.h"

#include <TarvoKit/Wire/Strict/Uuid.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace secrets {

// The longest start of a value that may leave while the rest of the value could still follow.
inline constexpr std::size_t kShownPrefix = 3;

struct Scrubber {
    std::string held;
    // The end of what already left, so that the rest of a value whose start left before a pause is
    // still recognised and masked.
    std::string sent;

    // Joins the held bytes and the new ones, masks every known value and returns what may leave now,
    // keeping back a tail that is a proper beginning of a known value.
    std::string feed(std::string_view bytes);
    std::string feed(std::string_view bytes, const std::vector<std::string>& values);
    // After output paused: releases the held bytes unless they are a start of a value longer than the
    // shown prefix, which stay held until more output or the end settles them.
    std::string release_after_pause();
    std::string release_after_pause(const std::vector<std::string>& values);
    // The client ended: whatever is held leaves, a start of a value longer than the shown prefix masked.
    std::string release_at_end();
    std::string release_at_end(const std::vector<std::string>& values);
};

// Every known value in the bytes replaced by "***", the longest value first at each position.
std::string scrub_bytes(std::string_view bytes);
std::string scrub_bytes(std::string_view bytes, const std::vector<std::string>& values);

// Writes a file only this user can read: a new file (0600, created exclusively, never through a link) in
// place of whatever stood at the path, in a folder of this user narrowed to 0700.
errors::Status write_private(const std::filesystem::path& path, std::string_view contents);
// Whether a variable name may be written to the secrets file.
bool usable_name(std::string_view name);
// <config>/secrets/<id>.env
errors::Result<std::filesystem::path> env_path(const wire::Uuid& id);
// Writes the session's secrets file (folder 0700, file 0600): NAME='value' lines for the shell.
errors::Result<std::filesystem::path> env_file(const wire::Uuid& id,
                                               const std::vector<std::pair<std::string, std::string>>& pairs);
// The command line with its shell script made to load the secrets file first, then delete it.
std::vector<std::string> source_first(std::vector<std::string> argv);

// The values a session's output must be scrubbed of, kept across runner restarts in a 0600 file beside
// the secrets file, and read back (and remembered again) when the runner adopts the session.
errors::Status keep_values(const wire::Uuid& id, const std::vector<std::string>& values);
std::vector<std::string> kept_values(const wire::Uuid& id);
void forget_values(const wire::Uuid& id);

}  // namespace secrets
