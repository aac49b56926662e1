#include "proof/Upload.h"

#include "base/Destination.h"
#include "base/Http.h"
#include "base/Text.h"

#include <algorithm>
#include <array>
#include <boost/json/parse.hpp>
#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace proof {

namespace fs = std::filesystem;
namespace json = boost::json;

namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kKiB = 1024;
constexpr std::size_t kHeadCharacters = 1024;
constexpr std::size_t kAnswerLimit = 1024 * 1024;
constexpr std::chrono::seconds kUploadLimit{300};

bool is_ascii_alnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// One component of a folder name: no separator, not "." or "..", nothing hidden in it.
bool is_safe_component(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return is_ascii_alnum(c) || c == '-' || c == '_'; });
}

bool is_usable_branch(std::string_view branch) {
    return !branch.empty() && !branch.starts_with('/') && branch.find("..") == std::string_view::npos &&
           branch.find('\0') == std::string_view::npos;
}

std::string_view label(Hand hand) { return hand == Hand::evidence ? "Evidence files" : "Artifact files"; }

// Whether `path` names something below `folder`, not the folder itself (a trailing "/" is no component).
bool strictly_inside(const fs::path& path, const fs::path& folder) {
    const fs::path base = folder.has_filename() ? folder : folder.parent_path();
    auto [base_end, path_at] = std::mismatch(base.begin(), base.end(), path.begin(), path.end());
    return base_end == base.end() &&
           std::any_of(path_at, path.end(), [](const fs::path& part) { return !part.empty(); });
}

std::string with_home(std::string_view trimmed, const fs::path& home) {
    if (!trimmed.starts_with("~/")) return std::string(trimmed);
    std::string out = home.string();
    if (!out.ends_with('/')) out += '/';
    out += trimmed.substr(2);
    return out;
}

bool is_text(std::string_view bytes) {
    return bytes.find('\0') == std::string_view::npos && text::is_valid_utf8(bytes);
}

bool at(std::string_view bytes, std::size_t offset, std::string_view magic) {
    return bytes.size() >= offset + magic.size() && bytes.substr(offset, magic.size()) == magic;
}

// PNG, JPEG and WebP: the pictures both hand-ins accept.
std::optional<std::string> picture_type(std::string_view bytes) {
    if (at(bytes, 0, "\x89PNG\r\n\x1a\n")) return "image/png";
    if (at(bytes, 0, "\xff\xd8\xff")) return "image/jpeg";
    if (at(bytes, 0, "RIFF") && at(bytes, 8, "WEBP")) return "image/webp";
    return std::nullopt;
}

// The first characters of a text, without leading white space and byte-order marks, ASCII in lower case.
std::string head_of(std::string_view text) {
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < kHeadCharacters; ++characters) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    std::string_view head = text.substr(0, end);
    while (!head.empty() && text::is_space(head.front())) head.remove_prefix(1);
    constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";
    while (head.starts_with(kByteOrderMark)) head.remove_prefix(kByteOrderMark.size());
    std::string lowered(head);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

std::string extension_of(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string extension(name.substr(dot + 1));
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

std::string text_type(std::string_view bytes, std::string_view name) {
    const std::string extension = extension_of(name);
    const std::string head = head_of(bytes);
    if (extension == "svg" || head.starts_with("<svg") ||
        (head.starts_with("<?xml") && head.find("<svg") != std::string::npos))
        return "image/svg+xml";
    if (extension == "htm" || extension == "html" || head.starts_with("<!doctype html") || head.starts_with("<html"))
        return "text/html";
    if (extension == "json") return "application/json";
    if (extension == "markdown" || extension == "md") return "text/markdown";
    if (extension == "csv") return "text/csv";
    return "text/plain";
}

std::string kind_message(Hand hand, std::string_view file) {
    if (hand == Hand::evidence)
        return fmt::format("{} isn't PNG, JPEG, WebP, MP4, MOV, WebM or text. Save screenshots as PNG, recordings as "
                           "MP4, and output as a .txt file (or pass it as text).",
                           file);
    return fmt::format("{} isn't HTML, SVG, PNG, JPEG, WebP, GIF, PDF, Markdown, CSV, JSON or text. Save a chart as "
                       "HTML, SVG or PNG.",
                       file);
}

std::optional<std::string> too_large(Hand hand, std::string_view file, std::uint64_t size) {
    if (hand == Hand::evidence && size > kMaxEvidenceBytes)
        return fmt::format("{} is {} MB; a video is at most 95 MB and any other file at most 20 MB. Record a shorter "
                           "clip.",
                           file, size / kMiB);
    if (hand == Hand::artifact && size > kMaxArtifactBytes)
        return fmt::format("{} is {} MB; an artifact is at most 10 MB. Save a smaller one.", file, size / kMiB);
    return std::nullopt;
}

std::uint64_t limit_of(Hand hand) { return hand == Hand::evidence ? kMaxEvidenceBytes : kMaxArtifactBytes; }

// A file descriptor closed when it goes out of scope.
class OpenFile {
public:
    explicit OpenFile(const fs::path& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK)) {}
    ~OpenFile() {
        if (m_fd >= 0) ::close(m_fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Reads at most `limit` + 1 bytes, so a file that grew since its size was read still cannot pass the limit.
errors::Result<std::string> read_capped(int fd, std::uint64_t limit) {
    std::string bytes;
    std::array<char, 65536> buffer{};
    while (bytes.size() <= limit) {
        const auto got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errors::os_error(errno);
        if (got == 0) break;
        bytes.append(buffer.data(), static_cast<std::size_t>(got));
    }
    return bytes;
}

// Steps after the file is known to lie in the folder: what it is, how large, what kind.
errors::Result<Accepted> read_accepted(Hand hand, std::string_view file, const fs::path& real) {
    const OpenFile opened(real);
    if (opened.fd() < 0) return errors::Error(fmt::format("Couldn't read {}: {}", file, errors::os_error(errno).chain()));
    struct stat info {};
    if (::fstat(opened.fd(), &info) != 0)
        return errors::Error(fmt::format("Couldn't read {}: {}", file, errors::os_error(errno).chain()));
    if (!S_ISREG(info.st_mode)) return errors::Error(fmt::format("{} isn't a file.", file));
    if (auto refused = too_large(hand, file, static_cast<std::uint64_t>(info.st_size))) return errors::Error(*refused);

    auto bytes = read_capped(opened.fd(), limit_of(hand));
    if (!bytes) return errors::Error(fmt::format("Couldn't read {}: {}", file, bytes.error().chain()));
    if (auto refused = too_large(hand, file, bytes->size())) return errors::Error(*refused);
    if (bytes->empty()) return errors::Error(fmt::format("{} is empty.", file));

    const std::string last = text::valid_utf8(real.filename().string());
    Accepted accepted{real, last.empty() ? std::string(hand == Hand::evidence ? "evidence" : "artifact")
                                         : stored_name(last),
                      std::move(*bytes), {}};
    auto type = hand == Hand::evidence ? evidence_type(accepted.bytes) : artifact_type(accepted.bytes, accepted.name);
    if (!type) return errors::Error(kind_message(hand, file));
    if (hand == Hand::evidence && !type->starts_with("video/") && accepted.bytes.size() > kMaxStillEvidenceBytes)
        return errors::Error(fmt::format("{} is {} KB; a screenshot or text file is at most 20 MB. Save a smaller one (a "
                                         "PNG of one screen, or the end of the output).",
                                         file, accepted.bytes.size() / kKiB));
    accepted.type = std::move(*type);
    return accepted;
}

std::string answer_text(const http::Response& response) {
    if (response.body_error) return {};
    return std::string(text::trim(text::valid_utf8(response.body)));
}

}  // namespace

std::optional<fs::path> proof_folder(const fs::path& home, std::string_view branch, std::string_view task_id) {
    const fs::path cache = (home / ".cache" / "tarvo-proof").lexically_normal();
    if (is_usable_branch(branch)) {
        const fs::path folder = (cache / std::string(branch)).lexically_normal();
        if (strictly_inside(folder, cache)) return folder;
    }
    if (is_safe_component(task_id)) return cache / std::string(task_id);
    return std::nullopt;
}

std::string folder_display(const fs::path& folder, const fs::path& home) {
    const fs::path normal_home = home.lexically_normal();
    const fs::path normal_folder = folder.lexically_normal();
    if (strictly_inside(normal_folder, normal_home)) {
        std::string out = "~/";
        out += normal_folder.lexically_relative(normal_home).string();
        if (!out.ends_with('/')) out += '/';
        return out;
    }
    std::string out = normal_folder.string();
    if (!out.ends_with('/')) out += '/';
    return out;
}

errors::Result<Accepted> check(Hand hand, std::string_view file, const fs::path& home, const fs::path& folder) {
    const std::string shown = folder_display(folder, home);
    const fs::path path = with_home(text::trim(file), home);
    if (!path.is_absolute())
        return errors::Error(fmt::format("file must be a full path under {} (like {}tasks-390.png).", shown, shown));

    std::error_code failed;
    const fs::path real = fs::canonical(path, failed);
    if (failed) return errors::Error(fmt::format("There's no file at {}. Save it under {} first.", file, shown));
    const fs::path real_folder = fs::canonical(folder, failed);
    if (failed || !strictly_inside(real, real_folder))
        return errors::Error(fmt::format("{} go under {} (this task's proof folder, outside the worktree); {} isn't there.",
                                         label(hand), shown, file));
    return read_accepted(hand, file, real);
}

std::optional<std::string> evidence_type(std::string_view bytes) {
    if (auto picture = picture_type(bytes)) return picture;
    if (at(bytes, 4, "ftyp")) {
        if (bytes.size() < 12) return "video/mp4";
        const std::string_view brand = bytes.substr(8, 4);
        if (brand == "qt  ") return "video/quicktime";
        if (brand == "M4A " || brand == "M4B " || brand == "M4P ") return std::nullopt;
        return "video/mp4";
    }
    if (at(bytes, 0, "\x1a\x45\xdf\xa3")) return "video/webm";
    if (is_text(bytes)) return "text/plain";
    return std::nullopt;
}

std::optional<std::string> artifact_type(std::string_view bytes, std::string_view name) {
    if (auto picture = picture_type(bytes)) return picture;
    if (at(bytes, 0, "GIF87a") || at(bytes, 0, "GIF89a")) return "image/gif";
    if (at(bytes, 0, "%PDF-")) return "application/pdf";
    if (is_text(bytes)) return text_type(bytes, name);
    return std::nullopt;
}

std::string stored_name(std::string_view name) {
    // Character by character, so a non-ASCII letter of several bytes becomes one "-".
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (is_ascii_alnum(c) || c == '.' || c == '_' || c == '-') {
            out += c;
            continue;
        }
        out += '-';
        if (static_cast<unsigned char>(c) >= 0xC0)
            while (i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) ++i;
    }
    if (out.size() > kStoredNameLength) out.erase(0, out.size() - kStoredNameLength);
    return out.empty() ? std::string("evidence") : out;
}

std::string path_segment(std::string_view text) {
    // A whole segment of dots is encoded too, so that no id reads as a "." or ".." segment.
    if (text == "." || text == "..") return text.size() == 1 ? "%2E" : "%2E%2E";
    std::string out;
    for (unsigned char c : text) {
        if (is_ascii_alnum(static_cast<char>(c)) || c == '-' || c == '.' || c == '_' || c == '~')
            out += static_cast<char>(c);
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

std::string form_value(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (is_ascii_alnum(static_cast<char>(c)) || c == '-' || c == '.' || c == '_' || c == '*')
            out += static_cast<char>(c);
        else if (c == ' ')
            out += '+';
        else
            out += fmt::format("%{:02X}", c);
    }
    return out;
}

boost::asio::awaitable<errors::Result<json::object>> upload_to(const Origin& origin, std::string_view kind,
                                                               std::string task_id, const Accepted& file) {
    std::string url = origin.base;
    url += "/runner/";
    url += kind;
    url += '/';
    url += path_segment(task_id);
    url += "?runner=";
    url += form_value(origin.runner_id);
    url += "&name=";
    url += form_value(file.name);
    if (auto why = destination::why_unusable(url, destination::Protocol::http))
        co_return errors::Error(fmt::format("The control plane's URL is wrong: {}", *why));

    http::Request request;
    request.method = "PUT";
    request.url = std::move(url);
    request.bearer = origin.token;
    request.content_type = file.type;
    request.body = file.bytes;
    request.timeout = kUploadLimit;
    request.connect_limit = kConnectLimit;
    request.body_limit = kAnswerLimit;
    auto answer = co_await http::send(std::move(request));
    if (!answer) co_return errors::Error(fmt::format("Couldn't upload {}: {}", file.name, answer.error().chain()));
    if (answer->status < 200 || answer->status > 299)
        co_return errors::Error(fmt::format("The control plane refused {}: {}", file.name, answer_text(*answer)));

    boost::system::error_code unreadable;
    auto parsed = json::parse(answer_text(*answer), unreadable);
    if (unreadable) co_return errors::Error("The control plane's answer to the upload wasn't understood.");
    auto* fields = parsed.if_object();
    const auto* key = fields ? fields->if_contains("key") : nullptr;
    if (!key || !key->is_string()) co_return errors::Error("The control plane's answer to the upload had no key.");
    co_return std::move(*fields);
}

boost::asio::awaitable<errors::Result<json::object>> upload(const Origin& origin, std::string task_id,
                                                            const Accepted& file) {
    co_return co_await upload_to(origin, "proof", std::move(task_id), file);
}

}  // namespace proof
