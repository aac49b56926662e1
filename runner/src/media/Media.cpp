#include "media/Media.h"

#include "fs_browse/FsBrowse.h"
#include "base/Text.h"

#include <boost/beast/core/detail/base64.hpp>
#include <cerrno>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

namespace media {

using errors::Error;
using errors::Result;

namespace {

bool at(std::string_view sample, std::size_t offset, std::string_view bytes) {
    return sample.size() >= offset + bytes.size() && sample.substr(offset, bytes.size()) == bytes;
}

std::string base64(std::string_view bytes) {
    namespace b64 = boost::beast::detail::base64;
    std::string out(b64::encoded_size(bytes.size()), '\0');
    out.resize(b64::encode(out.data(), bytes.data(), bytes.size()));
    return out;
}

// Reads up to `size` bytes from the file's start; a failure part-way keeps what was read.
std::string sample_of(int fd) {
    std::string sample(SAMPLE, '\0');
    std::size_t got = 0;
    while (got < SAMPLE) {
        const auto n = ::pread(fd, sample.data() + got, SAMPLE - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    sample.resize(got);
    return sample;
}

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

bool looks_like_svg(std::string_view sample) {
    std::string text = text::valid_utf8(sample);
    for (auto& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text.find("<svg") != std::string::npos;
}

std::pair<std::string, std::string> sniff(const fs::path& path, std::string_view s) {
    if (at(s, 0, "\x89PNG\r\n\x1a\n")) return {"image", "image/png"};
    if (at(s, 0, "\xFF\xD8\xFF")) return {"image", "image/jpeg"};
    if (s.size() >= 6 && at(s, 0, "GIF8") && (at(s, 4, "7a") || at(s, 4, "9a"))) return {"image", "image/gif"};
    if (s.size() >= 12 && at(s, 0, "RIFF") && at(s, 8, "WEBP")) return {"image", "image/webp"};
    if (s.size() >= 12 && at(s, 0, "RIFF") && at(s, 8, "WAVE")) return {"audio", "audio/wav"};
    if (s.size() >= 8 && at(s, 4, "ftyp")) {
        if (s.size() < 12) return {"video", "video/mp4"};
        const auto brand = s.substr(8, 4);
        if (brand == "M4A " || brand == "M4B " || brand == "M4P ") return {"audio", "audio/mp4"};
        if (brand == "avif" || brand == "avis") return {"image", "image/avif"};
        if (brand == "qt  ") return {"video", "video/quicktime"};
        if (brand != "heic" && brand != "heix" && brand != "mif1" && brand != "msf1") return {"video", "video/mp4"};
    } else if (at(s, 0, "\x1A\x45\xDF\xA3")) {
        return {"video", "video/webm"};
    } else if (at(s, 0, "%PDF-")) {
        return {"pdf", "application/pdf"};
    } else if (at(s, 0, "OggS")) {
        return {"audio", "audio/ogg"};
    } else if (at(s, 0, "fLaC")) {
        return {"audio", "audio/flac"};
    } else if (at(s, 0, "ID3")) {
        return {"audio", "audio/mpeg"};
    }
    std::string extension;
    const std::string name = path.filename().native();
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && dot != 0 && text::is_valid_utf8(name.substr(dot + 1))) {
        extension = name.substr(dot + 1);
        for (auto& c : extension)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    const bool binary = s.substr(0, 8'000).find('\0') != std::string_view::npos;
    if (extension == "mp3" && !s.empty()) return {"audio", "audio/mpeg"};
    if (extension == "aac" && !s.empty()) return {"audio", "audio/aac"};
    if (binary) return {"other", "application/octet-stream"};
    if (extension == "svg" && looks_like_svg(s)) return {"image", "image/svg+xml"};
    return {"text", "text/plain"};
}

Result<fs::path> locate(std::string_view typed, const std::optional<fs::path>& base, const fs::path& home) {
    const std::string_view text = fs_browse::trim(typed);
    if (text.empty() || text.size() > 4096 || text.find('\0') != std::string_view::npos) return Error("Choose a file.");
    fs::path formed;
    if (text == "~") formed = home;
    else if (text.starts_with("~/")) formed = home / fs::path(text.substr(2));
    else if (text.starts_with('/')) formed = fs::path(text);
    else if (base) formed = *base / fs::path(text);
    else return Error("A relative path needs the session's folder.");

    std::vector<std::string> parts;
    for (const auto& part : formed) {
        const std::string& p = part.native();
        if (p == "/" || p.empty() || p == ".") continue;
        if (p == "..") {
            if (parts.empty()) return Error("That path climbs out of the file system.");
            parts.pop_back();
            continue;
        }
        parts.push_back(p);
    }
    fs::path result = "/";
    for (const auto& p : parts) result /= p;
    if (fs_browse::inside(result, home)) return result;
    std::error_code ec;
    const fs::path real_home = fs::canonical(home, ec);
    if (!ec && real_home != home && fs_browse::inside(result, real_home))
        result = home / result.lexically_relative(real_home);
    if (fs_browse::inside(fs_browse::normalise(result), home)) return fs_browse::normalise(result);
    return Error("Only files in your home directory can be opened.");
}

Result<std::optional<fs::path>> real_path(const fs::path& path, const fs::path& home) {
    struct stat info {};
    std::error_code ec;
    if (::lstat(path.c_str(), &info) != 0) {
        // Nothing is there, but a path in a private place is refused all the same: a refusal must not
        // tell which of its files exist.
        const fs::path would_be = fs::weakly_canonical(path, ec);
        if (auto open = fs_browse::not_private(ec ? path : would_be, home, fs_browse::abbreviate(path, home)); !open)
            return open.error();
        return std::optional<fs::path>();
    }
    const fs::path real = fs::canonical(path, ec);
    if (ec) return Error("That's a link that leads nowhere.");
    fs::path real_home = fs::canonical(home, ec);
    if (ec) real_home = home;
    if (!fs_browse::inside(real, real_home)) return Error("That leads outside your home directory.");
    if (auto open = fs_browse::not_private(real, home, fs_browse::abbreviate(path, home)); !open) return open.error();
    return std::optional<fs::path>(real);
}

std::optional<fs::path> base_dir(const std::optional<std::string>& session_folder, const std::optional<std::string>& cwd,
                                 const fs::path& home) {
    if (session_folder) {
        const auto trimmed = fs_browse::trim(*session_folder);
        if (!trimmed.empty() && trimmed.starts_with('/'))
            if (auto found = locate(trimmed, std::nullopt, home)) return *found;
    }
    if (cwd)
        if (auto resolved = fs_browse::resolve(*cwd, home)) return *resolved;
    return std::nullopt;
}

Stat stat(std::string_view path, const std::optional<fs::path>& base, const fs::path& home) {
    Stat out;
    if (base) out.cwd = fs_browse::abbreviate(*base, home);
    auto located = locate(path, base, home);
    if (!located) {
        out.error = located.error().chain();
        return out;
    }
    out.resolved = fs_browse::abbreviate(*located, home);
    auto real = real_path(*located, home);
    if (!real) {
        out.error = real.error().chain();
        return out;
    }
    if (!*real) return out;
    struct stat info {};
    if (::stat((*real)->c_str(), &info) != 0) return out;
    if (S_ISREG(info.st_mode)) {
        Fd file{::open((*real)->c_str(), O_RDONLY | O_CLOEXEC)};
        const std::string sample = file.fd >= 0 ? sample_of(file.fd) : std::string();
        auto [kind, mime] = sniff(*located, sample);
        out.kind = std::move(kind);
        out.mime = std::move(mime);
    } else if (S_ISDIR(info.st_mode)) {
        out.kind = "dir";
        out.mime = "inode/directory";
    } else {
        out.kind = "other";
        out.mime = "application/octet-stream";
    }
    out.exists = true;
    out.size = static_cast<std::uint64_t>(info.st_size);
    return out;
}

Result<Chunk> read(std::string_view path, std::uint64_t offset, std::uint64_t length, const fs::path& home) {
    auto located = locate(path, std::nullopt, home);
    if (!located) return located.error();
    const std::string shown = fs_browse::abbreviate(*located, home);
    auto real = real_path(*located, home);
    if (!real) return real.error();
    if (!*real) return Error(fmt::format("{} doesn't exist.", shown));
    Fd file{::open((*real)->c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0) return Error(fmt::format("Can't open {}: {}", shown, errors::os_error(errno).message()));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return Error(errors::os_error(errno).message());
    if (!S_ISREG(info.st_mode)) return Error(fmt::format("{} isn't a file.", shown));
    if (offset >= WINDOW) return Error("Only the first 200 MB of a file can be read here.");
    const auto size = static_cast<std::uint64_t>(info.st_size);
    const std::string sample = sample_of(file.fd);
    Chunk chunk;
    chunk.mime = sniff(*located, sample).second;
    chunk.size = size;
    chunk.offset = offset;

    std::uint64_t amount = length == 0 ? 1 : std::min(length, CHUNK);
    amount = std::min(amount, WINDOW - offset);
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(std::min(amount, size > offset ? size - offset : 0)));
    std::size_t got = 0;
    while (got < amount) {
        if (got == bytes.size()) bytes.resize(static_cast<std::size_t>(std::min<std::uint64_t>(amount, got + 65'536)));
        const auto n = ::pread(file.fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Error(errors::os_error(errno).message());
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    chunk.data = base64(bytes);
    chunk.eof = got == 0 || offset + got >= size;
    return chunk;
}

}  // namespace media
