#include <TarvoKit/Client/DiffFile.h>

#include <TarvoKit/Client/UnicodeText.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <future>
#include <iterator>
#include <mutex>
#include <random>
#include <thread>

DiffText::DiffText(std::string text)
    : m_shared(std::make_shared<const std::string>(std::move(text))), m_piece(*m_shared)
{
}

DiffText::DiffText(std::string_view text) : DiffText(std::string(text)) {}

DiffText::DiffText(const char* text) : DiffText(std::string(text)) {}

DiffText::DiffText(std::shared_ptr<const std::string> shared, std::string_view piece)
    : m_shared(std::move(shared)), m_piece(piece)
{
}

// Numbers the rows of one hunk as they come, each still carrying its marker, and makes the hunk.
// The lines are pieces of `shared`, which the rows then share. Rows gather in `scratch`, which one
// parse reuses for every hunk, and the hunk gets a list of exactly its rows: a header's counts
// overstate them (context rows count on both sides), and room reserved past them would be paged in
// for nothing.
class DiffRowsBuilder {
public:
    DiffRowsBuilder(std::shared_ptr<const std::string> shared, std::int64_t oldStart, std::int64_t newStart,
                    std::vector<DiffLine>& scratch)
        : m_shared(std::move(shared)), m_oldStart(oldStart), m_newStart(newStart), m_oldLine(oldStart),
          m_newLine(newStart), m_rows(scratch)
    {
        m_rows.clear();
    }

    void add(std::string_view line)
    {
        const char marker = line.empty() ? ' ' : line.front();
        DiffText text(m_shared, line.empty() ? line : line.substr(1));
        if (marker == '+')
            m_rows.push_back({DiffLine::Kind::added, std::move(text), std::nullopt, m_newLine++});
        else if (marker == '-')
            m_rows.push_back({DiffLine::Kind::removed, std::move(text), m_oldLine++, std::nullopt});
        else
            m_rows.push_back({DiffLine::Kind::context, std::move(text), m_oldLine++, m_newLine++});
    }

    DiffHunk finish(std::string_view context, std::optional<std::int64_t> step)
    {
        std::vector<DiffLine> rows(std::make_move_iterator(m_rows.begin()), std::make_move_iterator(m_rows.end()));
        m_rows.clear();
        return DiffHunk(std::move(rows), m_oldStart, m_oldLine - m_oldStart, m_newStart, m_newLine - m_newStart,
                        context, step);
    }

private:
    std::shared_ptr<const std::string> m_shared;
    std::int64_t m_oldStart;
    std::int64_t m_newStart;
    std::int64_t m_oldLine;
    std::int64_t m_newLine;
    std::vector<DiffLine>& m_rows;
};

namespace {

// Hunk ids only tell hunks apart within the process: a per-thread engine seeded once from the
// system's entropy is as unique as asking the system per hunk, without a system call each time.
boost::uuids::uuid freshId()
{
    thread_local std::mt19937_64 engine = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    const std::array<std::uint64_t, 2> words{engine(), engine()};
    boost::uuids::uuid id;
    std::memcpy(id.data, words.data(), sizeof id.data);
    // Version 4 and the standard variant, as any random id carries.
    id.data[6] = static_cast<std::uint8_t>((id.data[6] & 0x0F) | 0x40);
    id.data[8] = static_cast<std::uint8_t>((id.data[8] & 0x3F) | 0x80);
    return id;
}

// Calls `each` for every piece of `text` cut at a line feed; empty pieces, the one after a final
// line feed included, are pieces too.
template<typename Each>
void forEachPiece(std::string_view text, Each&& each)
{
    const char* cursor = text.data();
    const char* const end = cursor + text.size();
    while (true) {
        const auto* feed = static_cast<const char*>(std::memchr(cursor, '\n', static_cast<std::size_t>(end - cursor)));
        if (feed == nullptr) {
            each(std::string_view(cursor, static_cast<std::size_t>(end - cursor)));
            return;
        }
        each(std::string_view(cursor, static_cast<std::size_t>(feed - cursor)));
        cursor = feed + 1;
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

// A hunk being read. Without `scratch` it only follows the header's counts, keeping no rows: the
// scan that finds files, paths and counts ends hunks exactly where building them does.
class OpenHunk {
public:
    OpenHunk(const std::shared_ptr<const std::string>& shared, std::string_view header, std::vector<DiffLine>* scratch)
    {
        std::array<std::string_view, 3> words;
        std::size_t wordCount = 0;
        for (std::size_t i = 0; i < header.size() && wordCount < words.size();) {
            const std::size_t space = header.find(' ', i);
            const std::size_t end = space == std::string_view::npos ? header.size() : space;
            if (end > i)
                words[wordCount++] = header.substr(i, end - i);
            i = end + 1;
        }
        const std::int64_t oldStart = wordCount > 1 ? headerStart(words[1]) : 1;
        const std::int64_t newStart = wordCount > 2 ? headerStart(words[2]) : 1;
        if (wordCount > 2) {
            const auto oldCount = headerCount(words[1], '-');
            const auto newCount = headerCount(words[2], '+');
            if (oldCount && newCount) {
                m_counted = true;
                m_oldLeft = *oldCount;
                m_newLeft = *newCount;
            }
        }
        if (scratch == nullptr)
            return;
        m_rows.emplace(shared, oldStart, newStart, *scratch);
        // The context is what follows the second "@@", later "@@" included.
        const std::size_t first = header.find("@@");
        const std::size_t second = first == std::string_view::npos ? first : header.find("@@", first + 2);
        if (second != std::string_view::npos)
            m_context = UnicodeText::trimSpaces(header.substr(second + 2));
    }

    // Rows still expected on each side when the header counted them; a header whose counts cannot
    // be read takes rows until something else ends it.
    bool counted() const { return m_counted; }
    bool complete() const { return m_counted && m_oldLeft <= 0 && m_newLeft <= 0; }
    bool takes(char marker) const
    {
        if (!m_counted)
            return true;
        if (marker == '+')
            return m_newLeft > 0;
        if (marker == '-')
            return m_oldLeft > 0;
        return m_oldLeft > 0 && m_newLeft > 0;
    }
    void take(char marker, std::string_view line)
    {
        if (m_counted) {
            if (marker != '+')
                --m_oldLeft;
            if (marker != '-')
                --m_newLeft;
        }
        if (m_rows)
            m_rows->add(line);
    }
    // Only for a hunk that keeps its rows.
    DiffHunk finish() { return m_rows->finish(m_context, std::nullopt); }

private:
    std::optional<DiffRowsBuilder> m_rows;
    // A view into the parsed text, which outlives the open hunk.
    std::string_view m_context;
    bool m_counted = false;
    std::int64_t m_oldLeft = 0;
    std::int64_t m_newLeft = 0;
};

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// One file as a parse found it. A scan leaves `hunks` empty and says only whether there are any.
// `piece` runs from the line that ended the file before it (or the text's start) to the line that
// ends this one (or the text's end): there the parse holds no hunk and no rows, just as it starts,
// so the piece parsed alone gives this file exactly as it came within the whole text.
struct ParsedFile {
    std::string path;
    std::int64_t added = 0;
    std::int64_t removed = 0;
    std::vector<DiffHunk> hunks;
    bool anyHunk = false;
    std::string_view piece;
};

enum class Rows { build, skip };

class DiffParser {
public:
    explicit DiffParser(Rows rows) : m_buildRows(rows == Rows::build) {}

    // Rows and contexts are pieces of `shared`, which holds `text`.
    std::vector<ParsedFile> run(std::shared_ptr<const std::string> shared, std::string_view text)
    {
        if (text.empty())
            return {};
        m_shared = std::move(shared);
        m_pieceStart = text.data();
        const char* const end = text.data() + text.size();
        // The line feed that ends the text ends its last line; no line follows it.
        if (text.back() == '\n')
            text.remove_suffix(1);
        forEachPiece(text, [this](std::string_view line) { handle(line); });
        closeHunk();
        emitFile(end);
        return std::move(m_files);
    }

private:
    void handle(std::string_view line)
    {
        if (m_hunk && takenByHunk(line))
            return;
        if (startsWith(line, "diff --git ")) {
            emitFile(line.data());
            const std::size_t b = line.rfind(" b/");
            m_path = std::string(b == std::string_view::npos ? line : line.substr(b + 3));
            return;
        }
        if (startsWith(line, "+++ ")) {
            // Without "diff --git" lines, a new "+++" after hunks starts the next file.
            if (m_hunkCount > 0)
                emitFile(line.data());
            if (line != "+++ /dev/null") {
                std::string_view path = line.substr(4);
                if (startsWith(path, "b/"))
                    path.remove_prefix(2);
                m_path = std::string(path);
            }
            return;
        }
        if (startsWith(line, "@@"))
            openHunk(line);
    }

    // Whether the open hunk used the line up; a line it cannot take closes it, to be read afresh.
    bool takenByHunk(std::string_view line)
    {
        if (startsWith(line, "diff --git ")) {
            closeHunk();
            return false;
        }
        if (startsWith(line, "@@")) {
            closeHunk();
            openHunk(line);
            return true;
        }
        // Editors strip the one space of an empty context row: while the header still counts rows on
        // both sides, an empty line is that row.
        if (line.empty() && !(m_hunk->counted() && m_hunk->takes(' ')))
            return true;
        const char marker = line.empty() ? ' ' : line.front();
        if (marker != '+' && marker != '-' && marker != ' ')
            return true;
        if (!m_hunk->takes(marker)) {
            closeHunk();
            return false;
        }
        if (marker == '+')
            ++m_added;
        else if (marker == '-')
            ++m_removed;
        m_hunk->take(marker, line);
        if (m_hunk->complete())
            closeHunk();
        return true;
    }

    void openHunk(std::string_view header)
    {
        m_hunk.emplace(m_shared, header, m_buildRows ? &m_scratch : nullptr);
        if (m_hunk->complete())
            closeHunk();
    }

    void closeHunk()
    {
        if (!m_hunk)
            return;
        if (m_buildRows)
            m_hunks.push_back(m_hunk->finish());
        ++m_hunkCount;
        m_hunk.reset();
    }

    // Ends the file read so far before `next`, the start of the line that ends it.
    void emitFile(const char* next)
    {
        if (m_path)
            m_files.push_back({std::move(*m_path), m_added, m_removed, std::move(m_hunks), m_hunkCount > 0,
                               std::string_view(m_pieceStart, static_cast<std::size_t>(next - m_pieceStart))});
        m_pieceStart = next;
        m_path.reset();
        m_hunks.clear();
        m_hunkCount = 0;
        m_added = 0;
        m_removed = 0;
    }

    bool m_buildRows;
    std::shared_ptr<const std::string> m_shared;
    std::vector<ParsedFile> m_files;
    const char* m_pieceStart = nullptr;
    std::optional<std::string> m_path;
    std::int64_t m_added = 0;
    std::int64_t m_removed = 0;
    std::vector<DiffHunk> m_hunks;
    std::size_t m_hunkCount = 0;
    std::optional<OpenHunk> m_hunk;
    std::vector<DiffLine> m_scratch;
};

} // namespace

DiffHunk::DiffHunk(std::int64_t oldStart, std::int64_t newStart, std::string_view context,
                   std::optional<std::int64_t> step, std::string_view body)
    : DiffHunk([&] {
          auto shared = std::make_shared<const std::string>(body);
          std::vector<DiffLine> scratch;
          DiffRowsBuilder rows(shared, oldStart, newStart, scratch);
          forEachPiece(*shared, [&rows](std::string_view line) { rows.add(line); });
          return rows.finish(context, step);
      }())
{
}

DiffHunk::DiffHunk(std::int64_t oldStart, std::int64_t newStart, std::string_view context,
                   std::optional<std::int64_t> step, const std::vector<std::string>& lines)
    : DiffHunk([&] {
          std::string joined;
          for (const std::string& line : lines)
              joined += line;
          auto shared = std::make_shared<const std::string>(std::move(joined));
          std::vector<DiffLine> scratch;
          scratch.reserve(lines.size());
          DiffRowsBuilder rows(shared, oldStart, newStart, scratch);
          std::size_t offset = 0;
          for (const std::string& line : lines) {
              rows.add(std::string_view(*shared).substr(offset, line.size()));
              offset += line.size();
          }
          return rows.finish(context, step);
      }())
{
}

DiffHunk::DiffHunk(std::vector<DiffLine> rows, std::int64_t oldStart, std::int64_t oldCount, std::int64_t newStart,
                   std::int64_t newCount, std::string_view context, std::optional<std::int64_t> step)
    : m_id(freshId()), m_step(step), m_lines(std::move(rows))
{
    m_header = "@@ -" + std::to_string(oldStart) + "," + std::to_string(oldCount) + " +" + std::to_string(newStart)
        + "," + std::to_string(newCount) + " @@ ";
    m_header += context;
}

// A file's hunks, shared by the file and its copies: either given built, or built once from the
// file's piece of a parsed text on first use.
struct DiffFile::Hunks {
    explicit Hunks(std::vector<DiffHunk> hunks) : built(std::move(hunks)) {}
    Hunks(std::shared_ptr<const std::string> text, std::string_view piece, bool any)
        : text(std::move(text)), piece(piece), any(any)
    {
    }

    // None when the hunks came built.
    const std::shared_ptr<const std::string> text;
    const std::string_view piece;
    const bool any = false;
    std::once_flag once;
    std::vector<DiffHunk> built;
};

DiffFile::DiffFile(std::string path, std::int64_t added, std::int64_t removed, std::optional<std::int64_t> step,
                   std::vector<DiffHunk> hunks, bool inProgress)
    : step(step), inProgress(inProgress), m_path(std::move(path)), m_added(added), m_removed(removed),
      m_hunks(std::make_shared<Hunks>(std::move(hunks)))
{
}

DiffFile::DiffFile(std::string path, std::int64_t added, std::int64_t removed, std::shared_ptr<Hunks> hunks)
    : m_path(std::move(path)), m_added(added), m_removed(removed), m_hunks(std::move(hunks))
{
}

namespace {

// Below this much text per worker a second thread costs more than it saves; past a few workers the
// parse stops waiting on the processor and the app's other work would.
constexpr std::size_t leastBytesPerWorker = 4 << 20;
constexpr unsigned mostWorkers = 4;

// Cuts the text before "diff --git " lines into about `count` runs of whole files. Such a line
// ends whatever came before it, so each run parses alone to the same files as within the whole.
std::vector<std::string_view> runsOfFiles(std::string_view text, std::size_t count)
{
    std::vector<std::string_view> runs;
    const std::size_t target = text.size() / count;
    std::size_t start = 0;
    while (runs.size() + 1 < count) {
        const std::size_t cut = text.find("\ndiff --git ", start + target);
        if (cut == std::string_view::npos)
            break;
        runs.push_back(text.substr(start, cut + 1 - start));
        start = cut + 1;
    }
    runs.push_back(text.substr(start));
    return runs;
}

std::vector<ParsedFile> parseInRuns(const std::shared_ptr<const std::string>& shared, Rows rows)
{
    const std::string_view text = *shared;
    const std::size_t workers = std::min<std::size_t>(
        std::clamp(std::thread::hardware_concurrency(), 1u, mostWorkers), text.size() / leastBytesPerWorker);
    if (workers < 2)
        return DiffParser(rows).run(shared, text);
    std::vector<std::future<std::vector<ParsedFile>>> parts;
    for (std::string_view run : runsOfFiles(text, workers))
        parts.push_back(std::async(std::launch::async, [shared, run, rows] { return DiffParser(rows).run(shared, run); }));
    std::vector<ParsedFile> files = parts.front().get();
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::vector<ParsedFile> more = parts[i].get();
        files.insert(files.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return files;
}

// A file's rows are built on the thread that first shows it, in a time that grows with its text: a
// file over this size is built during the parse instead, on the parse's thread, so showing a large
// file never holds up the window.
constexpr std::size_t leastBytesBuiltInParse = 1 << 20;

std::vector<DiffHunk> builtHunks(const std::shared_ptr<const std::string>& text, std::string_view piece)
{
    std::vector<ParsedFile> files = DiffParser(Rows::build).run(text, piece);
    return files.empty() ? std::vector<DiffHunk>{} : std::move(files.front().hunks);
}

} // namespace

std::vector<DiffFile> DiffFile::parse(std::string_view text)
{
    return parse(std::make_shared<const std::string>(text));
}

std::vector<DiffFile> DiffFile::parse(std::shared_ptr<const std::string> shared)
{
    if (!shared)
        return {};
    std::vector<ParsedFile> scanned = parseInRuns(shared, Rows::skip);
    std::vector<DiffFile> files;
    files.reserve(scanned.size());
    for (ParsedFile& file : scanned) {
        files.push_back(DiffFile(std::move(file.path), file.added, file.removed,
                                 std::make_shared<Hunks>(shared, file.piece, file.anyHunk)));
        if (file.piece.size() >= leastBytesBuiltInParse)
            files.back().hunks();
    }
    return files;
}

std::vector<DiffFile> DiffFile::parseBuilt(std::shared_ptr<const std::string> shared)
{
    if (!shared)
        return {};
    std::vector<ParsedFile> parsed = parseInRuns(shared, Rows::build);
    std::vector<DiffFile> files;
    files.reserve(parsed.size());
    for (ParsedFile& file : parsed)
        files.emplace_back(std::move(file.path), file.added, file.removed, std::nullopt, std::move(file.hunks), false);
    return files;
}

const std::vector<DiffHunk>& DiffFile::hunks() const
{
    static const std::vector<DiffHunk> none;
    if (!m_hunks)
        return none;
    Hunks& hunks = *m_hunks;
    if (hunks.text)
        std::call_once(hunks.once, [&hunks] { hunks.built = builtHunks(hunks.text, hunks.piece); });
    return hunks.built;
}

bool DiffFile::hasHunks() const
{
    if (!m_hunks)
        return false;
    return m_hunks->text ? m_hunks->any : !m_hunks->built.empty();
}

void DiffFile::setHunks(std::vector<DiffHunk> hunks)
{
    m_hunks = std::make_shared<Hunks>(std::move(hunks));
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
