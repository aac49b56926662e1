#pragma once
// The checks job's names and places: the job's folder name, the short commit id of its messages, the
// checks on what the factory sends before any of it reaches git, and the private folder the job's
// temporary worktree lives in.
#include "base/Errors.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace proof_job {

inline constexpr std::size_t kJobIdChars = 64;
inline constexpr std::string_view kFolderPrefix = "tarvo-prove-";

// The job id as a folder name: ASCII letters, digits and "-" kept, every other character "_", the first 64
// characters only.
std::string sanitize(std::string_view job_id);
// The first seven bytes of a commit id, for messages.
std::string short_id(std::string_view head);

// A full commit id: 40 (or, in a SHA-256 repository, 64) hexadecimal digits.
bool is_commit_id(std::string_view head);
// A branch name git would take that cannot be read as an option: not empty, no leading "-", no "..",
// "@{", white space, control characters or any of ~^:?*[\, no part that starts with "." or ends in
// ".lock", no empty part, no trailing "/" or ".".
bool is_branch_name(std::string_view branch);

// The system's temporary folder: TMPDIR when set, else /tmp.
std::filesystem::path temp_root();
// A folder of this user's own inside `root` ("tarvo-<uid>", mode 0700), made when missing; refused when
// it is a link, belongs to someone else or others may enter it.
errors::Result<std::filesystem::path> private_folder(const std::filesystem::path& root);
// A fresh folder for one job inside the private folder, named after the job and made unique by mkdtemp:
// two jobs with one id never share it.
errors::Result<std::filesystem::path> job_folder(const std::filesystem::path& root, std::string_view job_id);

}  // namespace proof_job
