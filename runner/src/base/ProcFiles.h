#pragma once
// Reading another process's files under /proc. The process can end at any moment, also between opening one
// of its files and reading it, and the read then fails ("No such process"); that is an answer, not an error.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace proc_files {

// The text of `/proc/{pid}/{name}`; none when the process is gone or goes while it is read.
std::optional<std::string> read(std::int32_t pid, std::string_view name);

// The words of a file of NUL-separated words, such as `cmdline` and `environ`; none when the process is
// gone, goes while it is read, or is not ours to read.
std::vector<std::string> words(std::int32_t pid, std::string_view name);

// The rest of an open file's text; none when a read fails. The descriptor stays open.
std::optional<std::string> read_rest(int fd);

}  // namespace proc_files
