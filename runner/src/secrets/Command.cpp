#include "secrets/Command.h"

#include "base/Process.h"
#include "base/Text.h"
#include "config/Config.h"
#include "remotes/Github.h"
#include "secrets/Scrubber.h"

#include <boost/json.hpp>
#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <ostream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace fs = std::filesystem;
namespace json = boost::json;
using errors::Error;
using errors::Result;
using errors::Status;

namespace secrets {

namespace {

constexpr int kAnswerSeconds = 20;
constexpr std::size_t kReadBuffer = 8192;

using Values = std::map<std::string, std::string>;

struct Checkout {
    std::string repo;
    fs::path base;  // where the default file goes
};

Result<Checkout> checkout(const std::optional<std::string>& given, const fs::path& here) {
    auto top = git(here, {"rev-parse", "--show-toplevel"});
    const fs::path base = top ? fs::path(*top) : here;
    if (given) return Checkout{*given, base};
    if (!top) return Error(fmt::format("{} isn't in a git checkout; name the repo (owner/name).", here.string()));
    auto origin = git(*top, {"config", "--get", "remote.origin.url"});
    if (!origin) return Error("This checkout has no origin; name the repo (owner/name).");
    const auto github = tasks::parse_github(*origin);
    if (!github) return Error("origin isn't on GitHub; name the repo (owner/name).");
    return Checkout{github->first + "/" + github->second, base};
}

// A socket connection that closes itself.
class Connection {
public:
    Connection() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Connection() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

Status connect_to(const Connection& connection, const fs::path& socket) {
    if (connection.fd() < 0) return errors::os_error(errno);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket.string();
    if (path.size() >= sizeof address.sun_path) return Error("the socket's path is too long");
    path.copy(address.sun_path, path.size());
    if (::connect(connection.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return errors::os_error(errno);
    return {};
}

Status write_line(int fd, std::string_view line) {
    while (!line.empty()) {
        const auto n = ::send(fd, line.data(), line.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errors::os_error(errno);
        line.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

Result<std::string> read_line(int fd) {
    std::string line;
    char buffer[kReadBuffer];
    while (true) {
        const auto n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? Error("timed out") : errors::os_error(errno);
        if (n == 0) return line;
        line.append(buffer, static_cast<std::size_t>(n));
        if (const auto end = line.find('\n'); end != std::string::npos) {
            line.resize(end);
            return line;
        }
    }
}

Values values_of(const json::object& answer) {
    Values values;
    const auto* given = answer.if_contains("values");
    if (!given || !given->is_object()) return values;
    for (const auto& [name, value] : given->get_object()) {
        if (!value.is_string()) return {};
        values.emplace(std::string(name), std::string(value.get_string()));
    }
    return values;
}

void escape_into(std::string& out, std::string_view value) {
    for (const char c : value) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '$': out += "\\$"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
}

fs::path target_file(const std::optional<fs::path>& out, const fs::path& here, const fs::path& base) {
    if (!out) return base / ".env.local";
    return out->is_absolute() ? *out : here / *out;
}

// Whether git says the file is ignored; every other answer is a failure that says why not.
Status ignored(const fs::path& file) {
    const fs::path parent = file.parent_path();
    std::error_code ec;
    if (parent.empty() || !fs::is_directory(parent, ec))
        return Error(fmt::format("{} isn't a folder.", (parent.empty() ? file : parent).string()));
    auto checked = process::capture({"git", "-C", parent.string(), "check-ignore", "-q", "--", file.string()});
    if (!checked) return checked.error().context("running git check-ignore");
    if (checked->status == 0) return {};
    if (checked->status == 1)
        return Error(fmt::format(
            "{} isn't gitignored, so the secrets could be committed. Add it to .gitignore (or pass --force).",
            file.string()));
    return Error(fmt::format(
        "{} isn't in a git checkout, so git can't say it's ignored (pass --force to write it anyway).", file.string()));
}

// Replaces the file in one rename with a new one made 0600 beside it, so that no other user can read it
// at any moment and a link planted at its name is replaced, never followed.
Status write_env_local(const fs::path& file, std::string_view contents) {
    const fs::path temporary = file.parent_path() / fmt::format(".{}.tarvo-{}", file.filename().string(), ::getpid());
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return errors::os_error(errno).context(fmt::format("writing {}", file.string()));
    std::string_view rest = contents;
    while (!rest.empty()) {
        const auto n = ::write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int code = errno;
            ::close(fd);
            ::unlink(temporary.c_str());
            return errors::os_error(code).context(fmt::format("writing {}", file.string()));
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return errors::os_error(code).context(fmt::format("writing {}", file.string()));
    }
    return {};
}

}  // namespace

Result<std::string> git(const fs::path& folder, const std::vector<std::string>& args) {
    std::vector<std::string> command{"git", "-C", folder.string()};
    command.insert(command.end(), args.begin(), args.end());
    auto ran = process::capture(command);
    if (!ran) return ran.error();
    if (ran->status != 0) return Error(std::string(text::trim(text::valid_utf8(ran->err))));
    return std::string(text::trim(text::valid_utf8(ran->out)));
}

Result<fs::path> hook_socket(const std::string& tmux_socket) {
    auto dir = config::dir();
    if (!dir) return dir.error();
    return *dir / ("runner-" + tmux_socket + ".sock");
}

Result<Values> ask(const fs::path& socket, const std::string& repo) {
    const Connection connection;
    if (auto connected = connect_to(connection, socket); !connected) return connected.error().context("connecting to the runner");
    const timeval limit{kAnswerSeconds, 0};
    ::setsockopt(connection.fd(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    const json::object question{{"secrets", json::object{{"repo", repo}}}};
    if (auto written = write_line(connection.fd(), json::serialize(question) + "\n"); !written) return written.error();
    auto line = read_line(connection.fd());
    if (!line) return line.error().context("waiting for the runner");
    json::error_code ec;
    const json::value answer = json::parse(*line, ec);
    if (ec || !answer.is_object()) return Error("The runner didn't answer (is it older than this command?).");
    const auto& object = answer.get_object();
    if (const auto* error = object.if_contains("error"); error && error->is_string())
        return Error(std::string(error->get_string()));
    return values_of(object);
}

std::string env_local(const Values& values) {
    std::string out = "# From the factory's secrets (tarvo-runner secrets pull). Don't commit this file.\n";
    for (const auto& [name, value] : values) {
        out += name;
        out += "=\"";
        escape_into(out, value);
        out += "\"\n";
    }
    return out;
}

Status cli(const CliRequest& request, std::ostream& print) {
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (ec) return Error(ec.message());
    auto place = checkout(request.repo, here);
    if (!place) return place.error();
    auto socket = hook_socket(request.tmux_socket);
    if (!socket) return socket.error();
    if (!fs::exists(fs::symlink_status(*socket, ec)))
        return Error(fmt::format(
            "The runner isn't running here (no {}). Start it with `tarvo-runner run` or `tarvo-runner install`.",
            socket->string()));
    auto values = ask(*socket, place->repo);
    if (!values) return values.error();

    if (request.list) {
        if (values->empty()) print << fmt::format("{} has no secrets.\n", place->repo);
        for (const auto& [name, value] : *values) print << name << "\n";
        return {};
    }
    const fs::path file = target_file(request.out, here, place->base);
    if (!request.force)
        if (auto checked = ignored(file); !checked) return checked.error();
    // A name from the factory becomes the start of a line of the file: one that is not a plain variable
    // name could add lines of its own, so it is left out and named.
    Values usable;
    std::vector<std::string> skipped;
    for (auto& [name, value] : *values) {
        if (usable_name(name)) usable.emplace(name, std::move(value));
        else skipped.push_back(name);
    }
    if (auto written = write_env_local(file, env_local(usable)); !written) return written.error();
    print << fmt::format("Wrote {} secret{} from {} to {} (mode 0600).\n", usable.size(), usable.size() == 1 ? "" : "s",
                         place->repo, file.string());
    if (!skipped.empty())
        print << fmt::format("Left out {} secret{} whose name can't be an environment variable's name.\n",
                             skipped.size(), skipped.size() == 1 ? "" : "s");
    return {};
}

}  // namespace secrets
