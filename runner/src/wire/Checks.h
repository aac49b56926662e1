#pragma once
// Results of a task's check, diff and draft work.
#include "wire/Record.h"

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wire {

struct CheckRun {
    std::string command;
    std::optional<std::int32_t> code;
    bool timedOut = false;
    std::uint64_t ms = 0;
    std::string output;
};
BOOST_DESCRIBE_STRUCT(CheckRun, (), (command, code, timedOut, ms, output))

enum class NotRunKind { requirement, afterFailure, timedOut, other };
BOOST_DESCRIBE_ENUM(NotRunKind, requirement, afterFailure, timedOut, other)

struct NotRunCheck {
    std::string command;
    std::string reason;
    std::optional<NotRunKind> kind;
};
BOOST_DESCRIBE_STRUCT(NotRunCheck, (), (command, reason, kind))

struct DiffStat {
    std::string path;
    std::uint32_t added = 0;
    std::uint32_t removed = 0;
};
BOOST_DESCRIBE_STRUCT(DiffStat, (), (path, added, removed))

struct DiffCommit {
    std::string sha;
    std::string subject;
    std::optional<std::string> body;
    std::string author;
    std::uint64_t at = 0;
    std::uint32_t added = 0;
    std::uint32_t removed = 0;
    std::vector<DiffStat> files;
    std::string patch;
    bool truncated = false;
};
BOOST_DESCRIBE_STRUCT(DiffCommit, (), (sha, subject, body, author, at, added, removed, files, patch, truncated))

enum class DraftLineKind { text, tool, other };
BOOST_DESCRIBE_ENUM(DraftLineKind, text, tool, other)

}  // namespace wire
