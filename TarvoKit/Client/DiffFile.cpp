#include <TarvoKit/Client/DiffFile.h>

#include <TarvoKit/Client/UnicodeText.h>

#include <boost/uuid/random_generator.hpp>

#include <charconv>

namespace {

boost::uuids::uuid freshId()
{
    thread_local boost::uuids::random_generator generator;
    return generator();
}

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::optional<std::int64_t> readInteger(std::string_view text)
{
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// A hunk header word such as "-12,4": its start line (1 when unreadable).
std::int64_t headerStart(std::string_view word)
{
    word.remove_prefix(std::min<std::size_t>(1, word.size()));
    while (!word.empty() && word.front() == ',')
        word.remove_prefix(1);
    return readInteger(word.substr(0, word.find(','))).value_or(1);
}

// The row count a well-formed header word carries: "-12,4" counts 4, "-12" counts 1 as unified
// diffs write it; none when the word is not of that form.
std::optional<std::int64_t> headerCount(std::string_view word, char marker)
{
    if (word.size() < 2 || word.front() != marker)
        return std::nullopt;
    word.remove_prefix(1);
    const std::size_t comma = word.find(',');
    auto isDigits = [](std::string_view digits) {
        return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (!isDigits(word.substr(0, comma)))
        return std::nullopt;
    if (comma == std::string_view::npos)
        return 1;
    const std::string_view count = word.substr(comma + 1);
    if (!isDigits(count))
        return std::nullopt;
    return readInteger(count);
}

struct OpenHunk {
    std::int64_t oldStart = 1;
    std::int64_t newStart = 1;
    std::string context;
    std::vector<std::string> lines;
    // Rows still expected on each side when the header counted them; none for a header whose
    // counts cannot be read, which then takes rows until something else ends it.
    std::optional<std::int64_t> oldLeft;
    std::optional<std::int64_t> newLeft;

    bool counted() const { return oldLeft.has_value(); }
    bool complete() const { return counted() && *oldLeft <= 0 && *newLeft <= 0; }
    bool takes(char marker) const
    {
        if (!counted())
            return true;
        if (marker == '+')
            return *newLeft > 0;
        if (marker == '-')
            return *oldLeft > 0;
        return *oldLeft > 0 && *newLeft > 0;
    }
    void take(char marker)
    {
        if (!counted())
            return;
        if (marker != '+')
            --*oldLeft;
        if (marker != '-')
            --*newLeft;
    }
};

OpenHunk openHunk(std::string_view header)
{
    std::vector<std::string_view> words;
    for (std::size_t i = 0; i < header.size();) {
        const std::size_t space = header.find(' ', i);
        const std::size_t end = space == std::string_view::npos ? header.size() : space;
        if (end > i)
            words.push_back(header.substr(i, end - i));
        i = end + 1;
    }
    OpenHunk hunk;
    if (words.size() > 1)
        hunk.oldStart = headerStart(words[1]);
    if (words.size() > 2)
        hunk.newStart = headerStart(words[2]);
    if (words.size() > 2) {
        const auto oldCount = headerCount(words[1], '-');
        const auto newCount = headerCount(words[2], '+');
        if (oldCount && newCount) {
            hunk.oldLeft = oldCount;
            hunk.newLeft = newCount;
        }
    }
    // The context is what follows the second "@@", later "@@" included.
    const std::size_t first = header.find("@@");
    const std::size_t second = first == std::string_view::npos ? first : header.find("@@", first + 2);
    if (second != std::string_view::npos)
        hunk.context = std::string(UnicodeText::trimSpaces(header.substr(second + 2)));
    return hunk;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

class DiffParser {
public:
    std::vector<DiffFile> run(std::string_view text)
    {
        std::vector<std::string_view> lines = splitLines(text);
        // The line feed that ends the text ends its last line; no line follows it.
        if (lines.back().empty())
            lines.pop_back();
        for (std::string_view line : lines)
            handle(line);
        closeHunk();
        emitFile();
        return std::move(m_files);
    }

private:
    void handle(std::string_view line)
    {
        if (startsWith(line, "diff --git ")) {
            closeHunk();
            emitFile();
            const std::size_t b = line.rfind(" b/");
            m_path = std::string(b == std::string_view::npos ? line : line.substr(b + 3));
            return;
        }
        if (m_hunk) {
            if (startsWith(line, "@@")) {
                closeHunk();
                m_hunk = openHunk(line);
                closeCompleteHunk();
                return;
            }
            // Editors strip the one space of an empty context row: while the header still counts rows on
            // both sides, an empty line is that row.
            if (line.empty() && !(m_hunk->counted() && m_hunk->takes(' ')))
                return;
            const char marker = line.empty() ? ' ' : line.front();
            if (marker != '+' && marker != '-' && marker != ' ')
                return;
            if (m_hunk->takes(marker)) {
                if (marker == '+')
                    ++m_added;
                else if (marker == '-')
                    ++m_removed;
                m_hunk->take(marker);
                m_hunk->lines.emplace_back(line);
                closeCompleteHunk();
                return;
            }
            // A row the header did not count: the hunk is over and the line is read afresh.
            closeHunk();
        }
        if (startsWith(line, "+++ ")) {
            // Without "diff --git" lines, a new "+++" after hunks starts the next file.
            if (!m_hunks.empty())
                emitFile();
            if (line != "+++ /dev/null") {
                std::string_view path = line.substr(4);
                if (startsWith(path, "b/"))
                    path.remove_prefix(2);
                m_path = std::string(path);
            }
            return;
        }
        if (startsWith(line, "@@")) {
            m_hunk = openHunk(line);
            closeCompleteHunk();
        }
    }

    void closeCompleteHunk()
    {
        if (m_hunk && m_hunk->complete())
            closeHunk();
    }

    void closeHunk()
    {
        if (!m_hunk)
            return;
        m_hunks.emplace_back(m_hunk->oldStart, m_hunk->newStart, m_hunk->context, std::nullopt, m_hunk->lines);
        m_hunk.reset();
    }

    void emitFile()
    {
        if (m_path)
            m_files.emplace_back(std::move(*m_path), m_added, m_removed, std::nullopt, std::move(m_hunks), false);
        m_path.reset();
        m_hunks.clear();
        m_added = 0;
        m_removed = 0;
    }

    std::vector<DiffFile> m_files;
    std::optional<std::string> m_path;
    std::int64_t m_added = 0;
    std::int64_t m_removed = 0;
    std::vector<DiffHunk> m_hunks;
    std::optional<OpenHunk> m_hunk;
};

} // namespace

DiffHunk::DiffHunk(std::int64_t oldStart, std::int64_t newStart, std::string_view context,
                   std::optional<std::int64_t> step, std::string_view body)
    : DiffHunk(oldStart, newStart, context, step, [body] {
          std::vector<std::string> lines;
          for (std::string_view line : splitLines(body))
              lines.emplace_back(line);
          return lines;
      }())
{
}

DiffHunk::DiffHunk(std::int64_t oldStart, std::int64_t newStart, std::string_view context,
                   std::optional<std::int64_t> step, const std::vector<std::string>& lines)
    : m_id(freshId()), m_step(step)
{
    std::int64_t oldLine = oldStart;
    std::int64_t newLine = newStart;
    m_lines.reserve(lines.size());
    for (const std::string& line : lines) {
        const char marker = line.empty() ? ' ' : line.front();
        std::string text = line.empty() ? std::string() : line.substr(1);
        if (marker == '+')
            m_lines.push_back({DiffLine::Kind::added, std::move(text), std::nullopt, newLine++});
        else if (marker == '-')
            m_lines.push_back({DiffLine::Kind::removed, std::move(text), oldLine++, std::nullopt});
        else
            m_lines.push_back({DiffLine::Kind::context, std::move(text), oldLine++, newLine++});
    }
    m_header = "@@ -" + std::to_string(oldStart) + "," + std::to_string(oldLine - oldStart) + " +"
        + std::to_string(newStart) + "," + std::to_string(newLine - newStart) + " @@ " + std::string(context);
}

DiffFile::DiffFile(std::string path, std::int64_t added, std::int64_t removed, std::optional<std::int64_t> step,
                   std::vector<DiffHunk> hunks, bool inProgress)
    : step(step), hunks(std::move(hunks)), inProgress(inProgress), m_path(std::move(path)), m_added(added),
      m_removed(removed)
{
}

std::vector<DiffFile> DiffFile::parse(std::string_view text)
{
    return DiffParser().run(text);
}

DiffCommit::DiffCommit(std::string sha, std::string subject, std::optional<std::string> body, std::string author,
                       std::chrono::system_clock::time_point at, std::int64_t added, std::int64_t removed,
                       std::int64_t fileCount, bool truncated)
    : sha(std::move(sha)), subject(std::move(subject)), body(std::move(body)), author(std::move(author)), at(at),
      added(added), removed(removed), fileCount(fileCount), truncated(truncated)
{
}

DiffCommit::DiffCommit(const Wire::DiffCommit& commit)
    : DiffCommit(commit.sha, commit.subject, commit.body, commit.author,
                 std::chrono::system_clock::time_point(std::chrono::milliseconds(commit.at)), commit.added,
                 commit.removed, static_cast<std::int64_t>(commit.files.size()), commit.truncated)
{
}
