#pragma once
// A task's images (screenshots pasted into its card), kept on this machine for the agent that works on the
// task. The factory serves each image under a file name; the runner downloads the task's images into a
// private folder (~/.config/tarvo/images/<task id>/), which doubles as a cache: an image present there with
// an allowed size is never downloaded again. The task's prompt is rewritten to link the local copies.
#include "base/Errors.h"
#include "proof/Origin.h"
#include "protocol/Outbound.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace images {

inline constexpr std::uint64_t kMaxBytes = 5 * 1024 * 1024;
inline constexpr std::size_t kMaxImages = 20;
inline constexpr std::chrono::seconds kDownloadLimit{30};

// What became of one image: the local path when it arrived, else the reason it did not.
struct Fetched {
    bool failed = false;
    std::string text;
    std::string file;
    bool operator==(const Fetched&) const = default;
};

// Eight lower-case hex digits, "-", then 1 to 80 of ASCII letters, digits, ".", "_" and "-"; no "..".
bool valid_file(std::string_view name);
// 1 to 64 ASCII letters, digits and "-".
bool valid_task_folder(std::string_view task_id);

// ~/.config/tarvo/images
errors::Result<std::filesystem::path> root();

// Fetches the distinct names, at most 20, one after another; one outcome per name handled, in order.
// Never fails as a whole. Without an origin every name fails.
boost::asio::awaitable<std::vector<Fetched>> fetch_for(std::optional<proof::Origin> origin, std::string task_id,
                                                       std::vector<std::string> files);

// The prompt with the factory's image links pointing at the local copies and a list of the images added.
std::string rewrite(std::string_view prompt, const std::vector<Fetched>& fetched);

// What a task's agent starts with: its prompt (rewritten when images came with it) and the local paths of
// the images that arrived.
struct Handed {
    std::optional<std::string> prompt;
    std::vector<std::filesystem::path> paths;
};
boost::asio::awaitable<Handed> hand(std::optional<proof::Origin> origin, std::string task_id,
                                    std::optional<std::string> prompt, std::vector<std::string> files);

protocol::ImageGot as_reply(const Fetched& fetched);

}  // namespace images
