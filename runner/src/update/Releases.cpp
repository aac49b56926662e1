#include "update/Releases.h"

#include "base/Text.h"
#include "config/Config.h"
#include "runtime/Blocking.h"
#include "update/Base64.h"
#include "update/VersionProof.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fmt/format.h>
#include <memory>
#include <openssl/evp.h>
#include <unistd.h>
#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace fs = std::filesystem;
namespace asio = boost::asio;
using errors::Error;
using errors::Result;
using errors::Status;

#ifndef TARVO_RELEASE_KEY
#define TARVO_RELEASE_KEY ""
#endif

namespace update {

namespace {

struct DigestFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// An open file that closes itself, however the download ends.
class File {
public:
    explicit File(int fd) : m_fd(fd) {}
    ~File() {
        if (m_fd >= 0) ::close(m_fd);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

Status write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errors::os_error(errno);
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

Error fetch_error(const FetchFailure& failure, std::string_view doing, const std::string& url) {
    if (failure.kind == FetchFailure::Kind::body) return failure.error.context(fmt::format("{} {}", doing, url));
    return failure.error;
}

// Runs the new executable for its version and says what is wrong with the answer, if anything.
asio::awaitable<Status> prove(fs::path program, std::string expected, std::chrono::milliseconds limit) {
    const auto ask = [program, limit] { return ask_version(program, limit); };
    auto answered = co_await runtime::blocking(ask);
    if (!answered) co_return answered.error().context("the new binary won't run");
    if (std::holds_alternative<NoAnswer>(*answered)) co_return Error("the new binary didn't answer `--version`");
    const auto& answer = std::get<VersionAnswer>(*answered);
    const std::string said(text::trim(text::valid_utf8(answer.out)));
    if (!answer.exited_ok || said != expected)
        co_return Error(fmt::format("the new binary says `{}` to `--version`, not `{}`", said, expected));
    co_return Status{};
}

}  // namespace

Result<std::string> releases_url(const char* update_url, const std::optional<std::string>& control_plane) {
    const std::string_view given = update_url ? text::trim(update_url) : std::string_view();
    if (!given.empty()) {
        if (!text::starts_with(given, "http://") && !text::starts_with(given, "https://"))
            return Error(fmt::format("TARVO_UPDATE_URL `{}` is not an http(s):// URL", given));
        std::string_view base = given;
        while (!base.empty() && base.back() == '/') base.remove_suffix(1);
        return std::string(base) + "/";
    }
    if (control_plane) {
        auto base = config::base_url(*control_plane);
        if (!base) return base.error();
        return *base + "/releases/";
    }
    return Error("no control plane to update from: enroll this machine (`tarvo-runner enroll`) or set TARVO_UPDATE_URL");
}

Result<std::string> releases_url_from_env(const std::optional<std::string>& control_plane) {
    return releases_url(std::getenv("TARVO_UPDATE_URL"), control_plane);
}

std::string release_key_text() {
    const char* given = std::getenv("TARVO_RELEASE_KEY");
    if (given && !text::trim(given).empty()) return std::string(text::trim(given));
    return TARVO_RELEASE_KEY;
}

Result<PublicKey> decode_key(std::string_view text) {
    // Blank is what a build made without the key, and run without it in the environment, has.
    if (text::trim(text).empty())
        return Error("this build has no release key to check releases with: build the runner with "
                     "TARVO_RELEASE_KEY set to the release key, or set TARVO_RELEASE_KEY in its environment");
    const auto bytes = decode_base64url(text::trim(text));
    if (!bytes) return Error("not base64url without padding").context("the release key isn't base64url");
    if (bytes->size() != 32) return Error("the release key isn't 32 bytes");
    auto key = read_public_key(*bytes);
    if (!key) return Error("not a canonical point of the curve").context("the release key isn't an Ed25519 public key");
    return *key;
}

Status verify(const PublicKey& key, std::string_view manifest, std::string_view signature_file) {
    if (!text::is_valid_utf8(signature_file)) return Error("the release manifest's signature isn't base64");
    const auto signature = decode_base64(text::trim(signature_file));
    if (!signature) return Error("the release manifest's signature isn't base64");
    if (signature->size() != 64) return Error("the release manifest's signature isn't 64 bytes");
    if (!verify_strict(key, manifest, *signature))
        return Error("the release manifest's signature doesn't match the release key; not updating");
    return {};
}

std::string hex(std::string_view bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += digits[byte >> 4];
        out += digits[byte & 0x0F];
    }
    return out;
}

Result<fs::path> current_exe() {
    std::error_code ec;
#if defined(__APPLE__)
    std::uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string buffer(size, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) != 0) return Error("no executable path").context("finding the runner binary");
    const fs::path link(buffer.c_str());
#else
    const fs::path link = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return errors::os_error(ec.value()).context("finding the runner binary");
#endif
    const fs::path canonical = fs::canonical(link, ec);
    if (ec) return errors::os_error(ec.value()).context("finding the runner binary");
    return canonical;
}

bool is_dev_build(const fs::path& path) {
    for (const auto& part : path)
        if (part == "target") return true;
    return false;
}

fs::path previous_copy(const fs::path& executable) { return executable.parent_path() / ".tarvo-runner.previous"; }

void forget_previous_copy(const fs::path& executable) {
    std::error_code ignored;
    fs::remove(previous_copy(executable), ignored);
}

Result<Releases> Releases::create(std::string base, std::string_view key_text) {
    auto key = decode_key(key_text);
    if (!key) return key.error();
    return Releases(std::move(base), *key);
}

asio::awaitable<Result<std::string>> Releases::fetch(std::string_view name) const {
    const std::string url = m_base + std::string(name);
    std::string body;
    const Sink gather = [&body, &url](std::string_view chunk) -> Status {
        body.append(chunk);
        if (body.size() > kMostFeedFile) return Error(fmt::format("{} is too big to be a release manifest", url));
        return {};
    };
    if (auto failed = co_await get(url, m_timeouts, gather)) co_return fetch_error(*failed, "reading", url);
    co_return body;
}

asio::awaitable<Result<Manifest>> Releases::latest(std::string_view name) const {
    auto manifest = co_await fetch(name);
    if (!manifest) co_return manifest.error();
    auto signature = co_await fetch(std::string(name) + ".sig");
    if (!signature) co_return signature.error();
    if (auto verified = verify(m_key, *manifest, *signature); !verified) co_return verified.error();
    co_return Manifest::parse(*manifest);
}

asio::awaitable<Status> Releases::download(const Asset& asset, const fs::path& temporary,
                                           std::function<void(std::uint64_t)> received) const {
    const std::string url = m_base + asset.path;
    const auto writing = [&temporary](const Error& cause) { return cause.context(fmt::format("writing {}", temporary.string())); };
    std::unique_ptr<File> file;
    std::unique_ptr<EVP_MD_CTX, DigestFree> digest(EVP_MD_CTX_new());
    if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1) co_return Error("SHA-256 isn't available");
    std::uint64_t total = 0;
    // The file is made once the feed has answered, so that an unreachable feed leaves nothing behind.
    const Sink store = [&](std::string_view chunk) -> Status {
        if (!file) {
            const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0755);
            if (fd < 0) return writing(errors::os_error(errno));
            file = std::make_unique<File>(fd);
        }
        total += chunk.size();
        if (total > asset.size) return Error(fmt::format("the download is bigger than the manifest's {} bytes", asset.size));
        EVP_DigestUpdate(digest.get(), chunk.data(), chunk.size());
        if (auto written = write_all(file->fd(), chunk); !written) return writing(written.error());
        if (received) received(total);
        return {};
    };
    if (auto failed = co_await get(url, m_timeouts, store)) co_return fetch_error(*failed, "downloading", url);
    if (total != asset.size)
        co_return Error(fmt::format("the download is {} bytes, not the manifest's {}; it may have been cut short", total,
                                    asset.size));
    unsigned char sum[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(digest.get(), sum, &length);
    const std::string computed = hex(std::string_view(reinterpret_cast<const char*>(sum), length));
    if (!same_ignoring_case(computed, asset.sha256))
        co_return Error(fmt::format("the download's sha256 is {}, not the manifest's {}", computed, asset.sha256));
    if (::fsync(file->fd()) != 0) co_return errors::os_error(errno);
    co_return Status{};
}

asio::awaitable<Status> Releases::install(const Asset& asset, const SemVer& version, const fs::path& executable) const {
    const fs::path folder = executable.parent_path();
    if (folder.empty()) co_return Error("the runner binary has no directory");
    const fs::path temporary = folder / fmt::format(".tarvo-runner.update-{}", ::getpid());
    std::error_code ignored;
    fs::remove(temporary, ignored);
    const auto discard = [&temporary] {
        std::error_code ec;
        fs::remove(temporary, ec);
    };
    if (auto downloaded = co_await download(asset, temporary); !downloaded) {
        discard();
        co_return downloaded.error();
    }
    if (auto proven = co_await prove(temporary, "tarvo-runner " + version.text(), m_version_limit); !proven) {
        discard();
        co_return proven.error();
    }
    // The replaced executable stays reachable until the new one has started, for going back by hand.
    const fs::path previous = previous_copy(executable);
    fs::remove(previous, ignored);
    fs::create_hard_link(executable, previous, ignored);
    std::error_code renamed;
    fs::rename(temporary, executable, renamed);
    if (renamed) {
        discard();
        fs::remove(previous, ignored);
        co_return errors::os_error(renamed.value()).context(fmt::format("replacing {}", executable.string()));
    }
    co_return Status{};
}

}  // namespace update
