#pragma once
// Evidence and artifacts that agents (and the runner's own screen capture) hand to the factory. A file may
// be handed in only from its task's proof folder (~/.cache/tarvo-proof/<branch>/, outside the worktree, so
// evidence never lands in the task's commits), within a size limit, and only of a kind recognised from its
// bytes. It is stored under a name safe for any file system, and uploaded with the runner's own token.
#include "base/Errors.h"
#include "proof/Origin.h"

#include <boost/asio/awaitable.hpp>
#include <boost/json/object.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace proof {

// Which hand-in a file is checked for: evidence of a task's work, or an artifact the agent shares.
enum class Hand { evidence, artifact };

inline constexpr std::uint64_t kMaxEvidenceBytes = 95ull * 1024 * 1024;
inline constexpr std::uint64_t kMaxStillEvidenceBytes = 20ull * 1024 * 1024;
inline constexpr std::uint64_t kMaxArtifactBytes = 10ull * 1024 * 1024;
inline constexpr std::size_t kStoredNameLength = 80;
// The factory is given up on when it takes no connection within this, however long its request may take.
inline constexpr std::chrono::seconds kConnectLimit{10};

inline constexpr std::string_view kNoControlPlane =
    "The runner doesn't know its control plane, so it can't upload files.";

// A file that passed its check: where it really is, the name it is stored under, its bytes and its type.
struct Accepted {
    std::filesystem::path path;
    std::string name;
    std::string bytes;
    std::string type;
};

// ~/.cache/tarvo-proof/<branch>; the task id stands in for a branch that is empty, absolute or holds "..".
// None when neither names a folder under the proof cache.
std::optional<std::filesystem::path> proof_folder(const std::filesystem::path& home, std::string_view branch,
                                                  std::string_view task_id);

// How the folder is shown to the agent: "~/..." under the home folder, else the full path; with a "/" at
// the end.
std::string folder_display(const std::filesystem::path& folder, const std::filesystem::path& home);

// Checks the file the agent named (a full path, or one starting "~/") and reads it. The error is a message
// for the agent. Blocking: it reads the whole file.
errors::Result<Accepted> check(Hand hand, std::string_view file, const std::filesystem::path& home,
                               const std::filesystem::path& folder);
inline errors::Result<Accepted> check_file(std::string_view file, const std::filesystem::path& home,
                                           const std::filesystem::path& folder) {
    return check(Hand::evidence, file, home, folder);
}
inline errors::Result<Accepted> check_artifact(std::string_view file, const std::filesystem::path& home,
                                               const std::filesystem::path& folder) {
    return check(Hand::artifact, file, home, folder);
}

// The content type of bytes handed in as evidence, or none when evidence may not be of their kind.
std::optional<std::string> evidence_type(std::string_view bytes);
// The content type of bytes shared as an artifact stored as `name`, or none.
std::optional<std::string> artifact_type(std::string_view bytes, std::string_view name);

// ASCII letters, digits, ".", "_" and "-" kept, every other character "-"; the last 80 characters, so
// the extension survives; "evidence" when nothing is left.
std::string stored_name(std::string_view name);

// `text` percent-encoded as one segment of a URL path: nothing in it can end the segment or the path.
std::string path_segment(std::string_view text);
// `text` encoded as a form value of a query.
std::string form_value(std::string_view text);

// Puts the file to the factory as a `kind` ("proof" or "artifact") of the task. The factory's JSON answer
// (an object with a string "key"), or a message for the agent.
boost::asio::awaitable<errors::Result<boost::json::object>> upload_to(const Origin& origin, std::string_view kind,
                                                                      std::string task_id, const Accepted& file);
boost::asio::awaitable<errors::Result<boost::json::object>> upload(const Origin& origin, std::string task_id,
                                                                   const Accepted& file);

}  // namespace proof
