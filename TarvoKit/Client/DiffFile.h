#pragma once

// A task's changes as the review screen shows them: unified diff text parsed into changed files,
// hunks and numbered rows, and the commits of a task's branch.

#include <TarvoKit/Wire/Checks.h>

#include <boost/uuid/uuid.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A row's content: a piece of a text that the rows of one parse share, kept alive by every row
// (and every copy of one) that shows a piece of it. Rows made one by one own their own text.
class DiffText {
public:
    DiffText() = default;
    DiffText(std::string text);
    DiffText(std::string_view text);
    DiffText(const char* text);
    DiffText(std::shared_ptr<const std::string> shared, std::string_view piece);

    std::string_view view() const { return m_piece; }
    operator std::string_view() const { return m_piece; }
    std::string str() const { return std::string(m_piece); }
    bool empty() const { return m_piece.empty(); }
    std::size_t size() const { return m_piece.size(); }

    friend bool operator==(const DiffText& a, const DiffText& b) { return a.m_piece == b.m_piece; }

private:
    std::shared_ptr<const std::string> m_shared;
    std::string_view m_piece;
};

// One row of a hunk.
struct DiffLine {
    enum class Kind { context, added, removed };

    Kind kind = Kind::context;
    // The row's content without its one-character marker.
    DiffText text;
    // Line numbers in the old and new file; an added row has no old line, a removed row no new one.
    std::optional<std::int64_t> old;
    std::optional<std::int64_t> new_;

    friend bool operator==(const DiffLine&, const DiffLine&) = default;
};

class DiffHunk {
public:
    // Builds the rows from a body text cut at every line feed (empty pieces stay).
    DiffHunk(std::int64_t oldStart, std::int64_t newStart, std::string_view context, std::optional<std::int64_t> step,
             std::string_view body);
    // Builds the rows from raw lines, each still carrying its marker.
    DiffHunk(std::int64_t oldStart, std::int64_t newStart, std::string_view context, std::optional<std::int64_t> step,
             const std::vector<std::string>& lines);

    // A fresh random id per construction: it tells hunks apart in list views.
    const boost::uuids::uuid& id() const { return m_id; }
    // Always rebuilt from the rows: "@@ -oldStart,oldCount +newStart,newCount @@ context".
    const std::string& header() const { return m_header; }
    std::optional<std::int64_t> step() const { return m_step; }
    const std::vector<DiffLine>& lines() const { return m_lines; }

private:
    friend class DiffRowsBuilder;
    DiffHunk(std::vector<DiffLine> rows, std::int64_t oldStart, std::int64_t oldCount, std::int64_t newStart,
             std::int64_t newCount, std::string_view context, std::optional<std::int64_t> step);

    boost::uuids::uuid m_id;
    std::string m_header;
    std::optional<std::int64_t> m_step;
    std::vector<DiffLine> m_lines;
};

class DiffFile {
public:
    DiffFile(std::string path, std::int64_t added, std::int64_t removed, std::optional<std::int64_t> step = std::nullopt,
             std::vector<DiffHunk> hunks = {}, bool inProgress = false);

    // The changed files of a unified diff, in the order of the text. Never fails: text that does
    // not follow the grammar yields fewer files, hunks or rows. A screen needs every file's path and
    // counts at once but the rows of only the files it shows, so each file's hunks are built from
    // its piece of the text the first time someone asks for them.
    static std::vector<DiffFile> parse(std::string_view text);
    // The same, the rows sharing the given text instead of a copy of it.
    static std::vector<DiffFile> parse(std::shared_ptr<const std::string> text);
    // The same files with every hunk built at once, in one pass over the text.
    static std::vector<DiffFile> parseBuilt(std::shared_ptr<const std::string> text);

    // The file's identity: its path on the new side.
    const std::string& id() const { return m_path; }
    const std::string& path() const { return m_path; }
    std::int64_t added() const { return m_added; }
    std::int64_t removed() const { return m_removed; }

    // Built on first use for a parsed file, once for it and all its copies, which then share them
    // (hunk ids included); safe to ask from several threads at once.
    const std::vector<DiffHunk>& hunks() const;
    // Whether the file has any hunk, without building them.
    bool hasHunks() const;
    // Gives this file alone the hunks; copies made before keep theirs.
    void setHunks(std::vector<DiffHunk> hunks);

    // The plan step whose work the change belongs to; the parser never sets it.
    std::optional<std::int64_t> step;
    // The agent is still editing this file; the parser never sets it.
    bool inProgress = false;

private:
    struct Hunks;
    DiffFile(std::string path, std::int64_t added, std::int64_t removed, std::shared_ptr<Hunks> hunks);

    std::string m_path;
    std::int64_t m_added = 0;
    std::int64_t m_removed = 0;
    std::shared_ptr<Hunks> m_hunks;
};

// A parsed diff's files as the client holds them: the screens that show them share the one list
// instead of copying it, and nobody changes it once made.
using DiffFileList = std::shared_ptr<const std::vector<DiffFile>>;

// One commit of a task's branch as the diff screens show it.
struct DiffCommit {
    std::string sha;
    std::string subject;
    std::optional<std::string> body;
    std::string author;
    std::chrono::system_clock::time_point at;
    std::int64_t added = 0;
    std::int64_t removed = 0;
    std::int64_t fileCount = 0;
    bool truncated = false;

    DiffCommit(std::string sha, std::string subject, std::optional<std::string> body, std::string author,
               std::chrono::system_clock::time_point at, std::int64_t added, std::int64_t removed,
               std::int64_t fileCount, bool truncated);
    explicit DiffCommit(const Wire::DiffCommit& commit);

    const std::string& id() const { return sha; }
    // The first seven characters of the hash, or all of it when shorter.
    std::string shortSHA() const { return sha.substr(0, 7); }

    friend bool operator==(const DiffCommit&, const DiffCommit&) = default;
};
