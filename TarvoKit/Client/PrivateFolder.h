#pragma once

// Folders of this user's alone, and the files written in them. A folder at a name others can reach
// (the shared temporary folder, a runtime or cache folder the environment points elsewhere) may
// have been made first by another account, which then decides what every name below it is: a link
// at the name of a file about to be written makes the writer overwrite whatever the link points at.
// So each folder is opened without following a link and used only when it is a real folder owned by
// this user that no one else may enter, and every later step goes through that open folder, never
// through its path again. A file is written under a new name that nothing else can have taken
// (created exclusively, never through a link, readable by this user alone) and renamed over its
// name, which replaces whatever was there without writing through it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PrivateFolder {
public:
    // The folder at `path`, made where missing (the folders above it as well), then each of
    // `below` in turn inside the one before, made where missing. Each is taken only when it is a
    // real folder, not a link, owned by this user; one of this user's that others may enter is
    // closed to 0700 first. `below` are single names. Check `isOpen`, else `error` says why not.
    static PrivateFolder open(const std::string& path, const std::vector<std::string>& below = {});

    // Whether the folder at `path` is, as lstat sees it, a real folder of this user's with mode
    // 0700. Nothing is made or changed.
    static bool isPrivate(const std::string& path);
    // The desktop's runtime folder (XDG_RUNTIME_DIR) when it is private, else empty: one that is
    // another user's or open to others is as shared as the temporary folder.
    static std::string runtimeFolder();

    PrivateFolder(PrivateFolder&& other) noexcept;
    PrivateFolder& operator=(PrivateFolder&& other) noexcept;
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    ~PrivateFolder();

    bool isOpen() const { return m_fd >= 0; }
    // The innermost folder's path, or the one that could not be used.
    const std::string& path() const { return m_path; }
    // Why the folder cannot be used; empty when it is open.
    const std::string& error() const { return m_error; }
    std::string filePath(std::string_view name) const;

    // Writes `bytes` as the file `name` in the folder, mode 0600: to a new name opened with
    // O_CREAT | O_EXCL | O_NOFOLLOW, then renamed over `name`. The reason it could not, or none.
    std::optional<std::string> write(std::string_view name, std::string_view bytes) const;

private:
    PrivateFolder() = default;

    int m_fd = -1;
    std::string m_path;
    std::string m_error;
};
