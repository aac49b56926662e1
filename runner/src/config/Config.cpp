#include "config/Config.h"

#include "base/Destination.h"
#include "base/Http.h"
#include "base/Text.h"
#include "base/Version.h"

#include <TarvoKit/Wire/Strict/Indented.h>
#include <TarvoKit/Wire/Strict/Read.h>

#include <boost/json.hpp>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fmt/format.h>
#include <optional>
#include <spdlog/spdlog.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace json = boost::json;
using errors::Error;
using errors::Result;
using errors::Status;

namespace config {

namespace {

using text::starts_with;
using text::trim;

// The file is one object: the wire's array form of a record is no settings file.
wire::ReadError read_settings(const wire::Node& node, Config& out) {
    if (!node.is(wire::Node::Kind::Object)) return wire::invalid_type(node, "struct Config");
    return wire::detail::read_record_members(node.members, out, false);
}

// Only a regular file of this user's is read as settings: a folder, a pipe or another user's file at the
// name is reported, never read from or changed.
errors::Status regular_and_ours(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return errors::os_error(errno);
    if (S_ISDIR(status.st_mode)) return errors::os_error(EISDIR);
    if (!S_ISREG(status.st_mode)) return Error("it isn't a regular file");
    if (status.st_uid != ::geteuid()) return Error("it belongs to another user");
    return {};
}

// The file holds the runner's token: one that others may read (a restored backup, a dotfiles tool) is
// made this user's alone at once, not at the next save.
void keep_private(int fd, const fs::path& path) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || (status.st_mode & 077) == 0) return;
    const auto mode = status.st_mode & 07777;
    if (::fchmod(fd, 0600) != 0) {
        spdlog::warn("{} can be read by others (mode {:04o}) and could not be made private: {}", path.string(), mode,
                     errors::os_error(errno).message());
        return;
    }
    spdlog::warn("{} could be read by others (mode {:04o}); made it private (0600)", path.string(), mode);
}

}  // namespace

Result<Config> Config::parse(std::string_view text) {
    const wire::Parsed parsed = wire::parse(text);
    if (!parsed.node) return Error(fmt::format("{} at {}", parsed.error, parsed.place));
    Config config;
    if (auto problem = read_settings(*parsed.node, config)) return Error(fmt::format("{} at {}", *problem, parsed.place));
    return config;
}

std::string Config::to_text() const { return wire::indented(wire::text(*this)); }

Result<std::optional<Config>> Config::load(const fs::path& path) {
    // Not waited on: a pipe at the name is refused below rather than read. Nor followed: a link is no
    // settings file of this user's own, as `doctor` says of it too, and its target is never made private.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        if (errno == ENOENT) return std::optional<Config>{};
        if (errno == ELOOP) return Error("it is a link, not a file of its own").context(fmt::format("reading {}", path.string()));
        return errors::os_error(errno).context(fmt::format("reading {}", path.string()));
    }
    if (auto fine = regular_and_ours(fd); !fine) {
        ::close(fd);
        return fine.error().context(fmt::format("reading {}", path.string()));
    }
    keep_private(fd, path);
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            return errors::os_error(code).context(fmt::format("reading {}", path.string()));
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    auto parsed = parse(bytes);
    if (!parsed) return parsed.error().context(fmt::format("reading {}", path.string()));
    return std::optional<Config>(std::move(*parsed));
}

namespace {

fs::path temporary_of(const fs::path& path) {
    fs::path temporary = path;
    temporary.replace_extension("json.tmp");
    return temporary;
}

// Creates the folder and a fresh temporary file beside `path`, open for writing.
Result<int> open_temporary(const fs::path& path) {
    if (!path.has_parent_path()) return Error(fmt::format("bad config path {}", path.string()));
    const fs::path folder = path.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return errors::os_error(ec.value()).context(fmt::format("creating {}", folder.string()));
    const fs::path temporary = temporary_of(path);
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errors::os_error(errno).context(fmt::format("writing {}", temporary.string()));
    return fd;
}

// Closes and removes the temporary file after a failure, which it returns.
Error abandon(int fd, const fs::path& path, Error error) {
    ::close(fd);
    ::unlink(temporary_of(path).c_str());
    return error;
}

}  // namespace

Status Config::check_writable(const fs::path& path) {
    if (!path.has_parent_path()) return Error(fmt::format("bad config path {}", path.string()));
    // A folder that is not there yet is made only by the save itself: the check leaves nothing behind. Its
    // nearest existing ancestor must then let this user make folders in it.
    fs::path folder = path.parent_path();
    std::error_code ec;
    while (!fs::exists(folder, ec) && folder.has_parent_path() && folder != folder.parent_path())
        folder = folder.parent_path();
    if (folder != path.parent_path()) {
        if (::access(folder.c_str(), W_OK | X_OK) != 0)
            return errors::os_error(errno).context(fmt::format("creating {}", path.parent_path().string()));
        return {};
    }
    auto fd = open_temporary(path);
    if (!fd) return fd.error();
    ::close(*fd);
    ::unlink(temporary_of(path).c_str());
    return {};
}

Status Config::save(const fs::path& path) const {
    auto opened = open_temporary(path);
    if (!opened) return opened.error();
    const int fd = *opened;
    std::string text = to_text();
    text += '\n';
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t n = ::write(fd, rest.data(), rest.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon(fd, path, errors::os_error(errno));
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    if (::fdatasync(fd) != 0) return abandon(fd, path, errors::os_error(errno));
    // The rename replaces the old file whole: a reader sees the old settings or the new, never a part.
    if (::rename(temporary_of(path).c_str(), path.c_str()) != 0)
        return abandon(fd, path, errors::os_error(errno).context(fmt::format("writing {}", path.string())));
    ::close(fd);
    return {};
}

Result<fs::path> dir() {
    const char* home = std::getenv("HOME");
    if (home == nullptr) return Error("HOME is not set");
    // A HOME that is empty or relative would put the runner's folder, its sockets and its locks below
    // whatever folder it was started from.
    if (*home == '\0') return Error("HOME is empty: give the runner the absolute path of your home");
    if (!fs::path(home).is_absolute())
        return Error(fmt::format("HOME ({}) is not an absolute path: give the runner the absolute path of your home",
                                 home));
    return fs::path(home) / ".config/tarvo";
}

Result<fs::path> settings_path() {
    auto folder = dir();
    if (!folder) return folder.error();
    return *folder / "runner.json";
}

Result<bool> forget(const fs::path& path) {
    if (::unlink(path.c_str()) == 0) return true;
    if (errno == ENOENT) return false;
    return errors::os_error(errno).context(fmt::format("removing {}", path.string()));
}

std::string normalize_code(std::string_view code) {
    std::string kept;
    for (const char c : code) {
        if (c >= 'a' && c <= 'z') kept += static_cast<char>(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) kept += c;
    }
    if (kept.size() == 8) return kept.substr(0, 4) + "-" + kept.substr(4);
    std::string out(trim(code));
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool valid_runner_id(std::string_view id) {
    if (id.empty() || id.size() > 63) return false;
    auto lower_or_digit = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
    if (!lower_or_digit(id.front())) return false;
    for (const char c : id)
        if (!lower_or_digit(c) && c != '-') return false;
    return true;
}

std::string normalize_runner_id(std::string_view text) {
    text = trim(text);
    text = text.substr(0, text.find('.'));
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += static_cast<char>(c);
        else if (c < 0x80 || (c & 0xC0) == 0xC0) out += '-';  // one dash per character; continuation bytes add none
    }
    const std::size_t first = out.find_first_not_of('-');
    out = first == std::string::npos ? std::string() : out.substr(first);
    if (out.size() > 63) out.resize(63);
    while (!out.empty() && out.back() == '-') out.pop_back();
    return out.empty() ? "runner" : out;
}

Result<std::string> ws_endpoint(std::string_view url) {
    const std::string_view t = trim(url);
    if (starts_with(t, "ws://") || starts_with(t, "wss://")) return std::string(t);
    std::string_view scheme, rest;
    if (starts_with(t, "https://")) {
        scheme = "wss";
        rest = t.substr(8);
    } else if (starts_with(t, "http://")) {
        scheme = "ws";
        rest = t.substr(7);
    } else {
        return Error(fmt::format("`{}` is not an http(s):// or ws(s):// URL", t));
    }
    while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    if (rest.empty()) return Error(fmt::format("`{}` has no host", t));
    return fmt::format("{}://{}/runner/connect", scheme, rest);
}

Result<std::string> base_url(std::string_view url) {
    std::string_view t = trim(url);
    std::string_view scheme_only;
    for (const std::string_view scheme : {"https://", "http://", "wss://", "ws://"})
        if (starts_with(t, scheme) && t.find_first_not_of('/', scheme.size()) == std::string_view::npos)
            scheme_only = scheme;
    while (!t.empty() && t.back() == '/') t.remove_suffix(1);
    if (t.empty()) return Error("`` is not an http(s):// URL");
    // A bare scheme keeps its "//", so it fails for lack of a host rather than as no URL at all.
    if (!scheme_only.empty()) t = scheme_only;
    std::string result;
    if (starts_with(t, "wss://")) result = "https://" + std::string(t.substr(6));
    else if (starts_with(t, "ws://")) result = "http://" + std::string(t.substr(5));
    else if (starts_with(t, "https://") || starts_with(t, "http://")) result = std::string(t);
    else return Error(fmt::format("`{}` is not an http(s):// URL", t));
    constexpr std::string_view connect = "/runner/connect";
    if (result.size() >= connect.size() && result.compare(result.size() - connect.size(), connect.size(), connect) == 0)
        result.resize(result.size() - connect.size());
    if (result.size() >= 3 && result.compare(result.size() - 3, 3, "://") == 0)
        return Error(fmt::format("`{}` has no host", result));
    return result;
}

std::string EnrollRequest::to_json() const {
    json::object body;
    body["code"] = code;
    body["runnerId"] = runnerId;
    body["hostname"] = hostname;
    body["os"] = os;
    body["arch"] = arch;
    body["version"] = version;
    body["test"] = test;
    return json::serialize(body);
}

namespace {

// "enrollment failed ({}): {}" when the answer says why, else the status with its reason.
Error refusal(std::string_view what, const http::Response& response) {
    const std::string_view text = trim(response.body);
    if (!text.empty()) return Error(fmt::format("{} failed ({}): {}", what, response.status, text));
    return Error(fmt::format("{} failed: the server answered {} {}", what, response.status, response.reason));
}

// An address the request may not go to is refused before any connection, and said so: it is no
// unreachable server.
std::optional<Error> refused_before_connecting(const std::string& address, std::string_view carried) {
    const auto why = destination::why_unusable(address, destination::Protocol::http);
    if (!why) return std::nullopt;
    return Error(fmt::format("refused to send {} to {}: it {}", carried, address, *why))
        .context(fmt::format("did not connect to {}", address));
}

}  // namespace

boost::asio::awaitable<Result<Enrolled>> enroll(std::string url, std::string code, std::string runner_id,
                                                std::string hostname, bool test) {
    auto base = base_url(url);
    if (!base) co_return base.error();
    const std::string address = *base + "/runner/enroll";
    const EnrollRequest request{code, runner_id, hostname, std::string(version::os), std::string(version::arch),
                                std::string(version::number), test};

    if (auto refused = refused_before_connecting(address, "the one-time code")) co_return *refused;

    http::Request post;
    post.method = "POST";
    post.url = address;
    post.body = request.to_json();
    auto answer = co_await http::send(std::move(post));
    if (!answer) co_return answer.error().context(fmt::format("could not reach {}", address));
    const http::Response& response = *answer;
    if (response.status < 200 || response.status > 299) co_return refusal("enrollment", response);

    if (response.body_error) co_return response.body_error->context("the server's enrollment response was not understood");
    co_return read_enrolment(*base, response.body);
}

Result<Enrolled> read_enrolment(std::string base, std::string_view body) {
    constexpr const char* not_understood = "the server's enrollment response was not understood";
    boost::system::error_code ec;
    const json::value parsed = json::parse(body, ec);
    if (ec) return Error(ec.message()).context(not_understood);
    const json::object* object = parsed.if_object();
    if (object == nullptr) return Error("invalid type: expected struct EnrollResponse").context(not_understood);
    for (const char* key : {"runnerId", "token"}) {
        const json::value* field = object->if_contains(key);
        if (field == nullptr) return Error(fmt::format("missing field `{}`", key)).context(not_understood);
        if (!field->is_string())
            return Error(fmt::format("invalid type for `{}`, expected a string", key)).context(not_understood);
    }
    Enrolled enrolled{std::move(base), std::string(object->at("runnerId").get_string()),
                      std::string(object->at("token").get_string())};
    if (enrolled.token.empty() || !valid_runner_id(enrolled.runnerId)) return Error(not_understood);
    return enrolled;
}

boost::asio::awaitable<Result<Unenrolled>> unenroll(Config settings) {
    auto base = base_url(settings.url);
    if (!base) co_return base.error();
    const std::string address = *base + "/runner/unenroll";
    if (auto refused = refused_before_connecting(address, "the runner's token")) co_return *refused;
    json::object body;
    body["runnerId"] = settings.runnerId;
    http::Request post;
    post.method = "POST";
    post.url = address;
    post.body = json::serialize(body);
    post.bearer = settings.token;
    auto answer = co_await http::send(std::move(post));
    if (!answer) co_return answer.error().context(fmt::format("could not reach {}", address));
    const http::Response& response = *answer;
    if (response.status >= 200 && response.status <= 299) co_return Unenrolled::Removed;
    if (response.status == 401 || response.status == 404) co_return Unenrolled::AlreadyGone;
    co_return refusal("unenrolling", response);
}

}  // namespace config
