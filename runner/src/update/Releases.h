#pragma once
// The release feed: where it lives, the release client that reads its signed manifest, and the
// installation of a new executable in place of the running one.
//
// Nothing from the feed is trusted before it is checked: the manifest's signature with the release key
// over its exact bytes (before the manifest is even read), the executable by the manifest's size and
// SHA-256 while it downloads and by its own `--version` answer before it replaces anything. The swap is
// one rename; the replaced executable stays beside the new one until the new one has started.
#include "base/Errors.h"
#include "update/Ed25519.h"
#include "update/Fetch.h"
#include "update/Manifest.h"

#include <boost/asio/awaitable.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace update {

// The largest manifest or signature file taken from the feed.
inline constexpr std::size_t kMostFeedFile = 1024 * 1024;
inline constexpr std::chrono::seconds kVersionAnswerLimit{30};
inline constexpr std::string_view kManifestName = "tarvo-runner/latest.json";

// The release base, ending in "/": TARVO_UPDATE_URL when set, else the control plane's /releases/.
errors::Result<std::string> releases_url_from_env(const std::optional<std::string>& control_plane);
errors::Result<std::string> releases_url(const char* update_url, const std::optional<std::string>& control_plane);

// The release key as configured: TARVO_RELEASE_KEY when set and not blank, else the key built in.
std::string release_key_text();
// The key from its base64url text (no padding), checked to be a canonical curve point; blank text is a
// build without a key.
errors::Result<PublicKey> decode_key(std::string_view text);
// The manifest's detached signature (standard base64) checked strictly against its exact bytes.
errors::Status verify(const PublicKey& key, std::string_view manifest, std::string_view signature);

// Lower-case hex of the bytes.
std::string hex(std::string_view bytes);
// The running binary's canonical path.
errors::Result<std::filesystem::path> current_exe();
// A binary inside a `target` folder is a development build.
bool is_dev_build(const std::filesystem::path& path);
// Where an installation keeps the executable it replaced, until the new one has started.
std::filesystem::path previous_copy(const std::filesystem::path& executable);
// The new executable has started: the replaced one is no longer needed.
void forget_previous_copy(const std::filesystem::path& executable);

class Releases {
public:
    // A client for the base address with the release key's text; fails when the key is unusable.
    static errors::Result<Releases> create(std::string base, std::string_view key_text = release_key_text());

    const std::string& base() const { return m_base; }
    // Shorter waits, for tests that stall on purpose.
    void set_timeouts(Timeouts timeouts) { m_timeouts = timeouts; }
    void set_version_limit(std::chrono::milliseconds limit) { m_version_limit = limit; }

    // One feed file, whole, at most kMostFeedFile bytes.
    boost::asio::awaitable<errors::Result<std::string>> fetch(std::string_view name) const;
    // The newest manifest of a program (the runner's unless named), its signature checked before it is read.
    boost::asio::awaitable<errors::Result<Manifest>> latest(std::string_view name = kManifestName) const;
    // Streams the asset into a new file at `temporary`, checking its size and SHA-256 on the way; `received`,
    // when given, hears the bytes taken so far after each piece.
    boost::asio::awaitable<errors::Status> download(const Asset& asset, const std::filesystem::path& temporary,
                                                    std::function<void(std::uint64_t)> received = {}) const;
    // Downloads the asset beside `executable`, proves it answers `--version` as `version`, and renames it
    // over `executable`.
    boost::asio::awaitable<errors::Status> install(const Asset& asset, const SemVer& version,
                                                  const std::filesystem::path& executable) const;

private:
    Releases(std::string base, PublicKey key) : m_base(std::move(base)), m_key(key) {}

    std::string m_base;
    PublicKey m_key;
    Timeouts m_timeouts;
    std::chrono::milliseconds m_version_limit{kVersionAnswerLimit};
};

}  // namespace update
