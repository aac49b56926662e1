#include <TarvoKit/Client/SearchRank.h>

#include <boost/describe/enumerators.hpp>
#include <boost/mp11/list.hpp>
#include <boost/unordered/unordered_flat_map.hpp>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <array>
#include <memory>
#include <unordered_map>

namespace SearchRank {
namespace {

// A text case-folded and in canonical composed form, as code points grouped into grapheme
// clusters: cluster i spans chars [bounds[i], bounds[i + 1]).
struct Folded {
    std::u32string chars;
    std::vector<std::size_t> bounds{0};

    std::size_t size() const { return bounds.size() - 1; }
    std::u32string_view cluster(std::size_t i) const
    {
        return std::u32string_view(chars).substr(bounds[i], bounds[i + 1] - bounds[i]);
    }
};

bool isASCII(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Case folding in the middle of canonical decomposition, then composition again, so that two
// spellings that differ only in case or in canonical form come out as the same code points.
icu::UnicodeString canonicalFold(std::string_view text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    icu::UnicodeString source = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    if (U_FAILURE(status))
        return source.foldCase();
    icu::UnicodeString folded = nfd->normalize(source, status).foldCase();
    icu::UnicodeString composed = nfc->normalize(folded, status);
    return U_SUCCESS(status) ? composed : folded;
}

// The grapheme cluster rules are immutable; each thread keeps its own iterator over them.
icu::BreakIterator* clusterBreaks()
{
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

// Below the combining diacritical marks (U+0300) no code point joins the one before it in a
// cluster, so a folded text made only of those, without CR LF, needs no break iterator.
bool everyCodePointAlone(const icu::UnicodeString& folded)
{
    for (std::int32_t i = 0; i < folded.length(); ++i) {
        const char16_t unit = folded.charAt(i);
        if (unit >= 0x0300 || (unit == u'\r' && i + 1 < folded.length() && folded.charAt(i + 1) == u'\n'))
            return false;
    }
    return true;
}

// Text of ASCII and the Latin-1 letters and signs (U+0080 to U+00FF) folds without the library:
// each of those code points is canonical and composes with none of the others, capitals fold to the
// code point 0x20 above, and only the micro sign and the sharp s fold to something outside the
// range. Calls `take` with each folded code point in turn; false, before any call, for any other
// text (malformed UTF-8 included), which only the library folds.
template <class Take>
bool foldLatin1(std::string_view text, Take&& take)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0x80 && (lead < 0xC2 || lead > 0xC3 || i + 1 == text.size() || (static_cast<unsigned char>(text[i + 1]) & 0xC0) != 0x80))
            return false;
        if (lead >= 0x80 && (lead == 0xC2 ? static_cast<unsigned char>(text[i + 1]) == 0xB5 : static_cast<unsigned char>(text[i + 1]) == 0x9F))
            return false;
        i += lead >= 0x80 ? 1 : 0;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        char32_t c = lead;
        if (lead >= 0x80)
            c = static_cast<char32_t>(((lead & 0x1F) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        const bool capital = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
        take(capital ? c + 0x20 : c);
    }
    return true;
}

Folded fold(std::string_view text)
{
    Folded out;
    if (isASCII(text)) {
        // Plain ASCII is already canonical; its only multi-character cluster is CR LF.
        out.chars.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            out.chars.push_back(static_cast<char32_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
            if (!(c == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
                out.bounds.push_back(i + 1);
        }
        return out;
    }
    std::u32string latin1;
    if (foldLatin1(text, [&latin1](char32_t c) { latin1.push_back(c); })) {
        out.chars = std::move(latin1);
        for (std::size_t i = 0; i < out.chars.size(); ++i)
            if (!(out.chars[i] == U'\r' && i + 1 < out.chars.size() && out.chars[i + 1] == U'\n'))
                out.bounds.push_back(i + 1);
        return out;
    }
    const icu::UnicodeString folded = canonicalFold(text);
    std::vector<std::int32_t> breaks;
    if (!everyCodePointAlone(folded)) {
        if (icu::BreakIterator* iterator = clusterBreaks()) {
            iterator->setText(folded);
            for (std::int32_t at = iterator->next(); at != icu::BreakIterator::DONE; at = iterator->next())
                breaks.push_back(at);
        }
    }
    std::size_t nextBreak = 0;
    for (std::int32_t i = 0; i < folded.length();) {
        const UChar32 c = folded.char32At(i);
        out.chars.push_back(static_cast<char32_t>(c));
        i += U16_LENGTH(c);
        // Without an iterator every code point stands alone.
        if (breaks.empty() || (nextBreak < breaks.size() && breaks[nextBreak] <= i)) {
            out.bounds.push_back(out.chars.size());
            ++nextBreak;
        }
    }
    if (out.bounds.back() != out.chars.size())
        out.bounds.push_back(out.chars.size());
    return out;
}

std::string utf8(std::u32string_view chars)
{
    icu::UnicodeString text;
    for (char32_t c : chars)
        text.append(static_cast<UChar32>(c));
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool isLetterOrNumber(std::u32string_view cluster)
{
    return (U_GET_GC_MASK(static_cast<UChar32>(cluster.front())) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

// Whether the word's clusters are the field's clusters from cluster `at` on.
bool matchesAt(const Folded& word, const Folded& field, std::size_t at)
{
    if (at + word.size() > field.size())
        return false;
    const std::size_t base = field.bounds[at];
    for (std::size_t i = 1; i <= word.size(); ++i)
        if (field.bounds[at + i] - base != word.bounds[i])
            return false;
    return std::u32string_view(field.chars).substr(base, word.chars.size()) == word.chars;
}

bool startsPart(const Folded& word, const Folded& field)
{
    bool previousInPart = false;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const bool inPart = isLetterOrNumber(field.cluster(i));
        if (inPart && !previousInPart && matchesAt(word, field, i))
            return true;
        previousInPart = inPart;
    }
    return false;
}

bool contains(const Folded& word, const Folded& field)
{
    for (std::size_t i = 0; i + word.size() <= field.size(); ++i)
        if (matchesAt(word, field, i))
            return true;
    return false;
}

std::optional<std::int64_t> fuzzyFolded(const Folded& word, const Folded& field)
{
    const std::size_t n = word.size();
    if (n < 2)
        return std::nullopt;
    std::size_t first = 0;
    std::size_t at = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::u32string_view wanted = word.cluster(i);
        while (at < field.size() && field.cluster(at) != wanted)
            ++at;
        if (at == field.size())
            return std::nullopt;
        if (i == 0)
            first = at;
        ++at;
    }
    const std::size_t span = at - first;
    if (span > 3 * n)
        return std::nullopt;
    return std::max<std::int64_t>(100 - 10 * static_cast<std::int64_t>(span - n), 1);
}

std::optional<std::int64_t> fieldScoreFolded(const Folded& word, const Folded& field)
{
    if (word.chars == field.chars)
        return 1000;
    if (matchesAt(word, field, 0))
        return 800;
    if (startsPart(word, field))
        return 600;
    if (contains(word, field))
        return 400;
    return fuzzyFolded(word, field);
}

std::int64_t bestOf(const Folded& word, const std::vector<std::string_view>& fields)
{
    std::int64_t best = 0;
    for (std::string_view field : fields)
        best = std::max(best, fieldScoreFolded(word, fold(field)).value_or(0));
    return best;
}

std::string stateLabel(const Wire::TaskState& state)
{
    if (state.isOther())
        return std::string(state.rawValue());
    if (state == Wire::TaskState::awaitingApproval)
        return "Awaiting approval";
    std::string label(state.rawValue());
    label.front() = static_cast<char>(label.front() - 'a' + 'A');
    return label;
}

bool isFinished(const Wire::TaskState& state)
{
    return state == Wire::TaskState::merged || state == Wire::TaskState::cancelled || state == Wire::TaskState::closed;
}

// Which of 64 buckets the folded code points of a text fall in: a word whose buckets a field
// lacks cannot be spelt inside it, which rules most fields out before reading them. Lower-case
// letters and digits, which most words are made of, each have a bucket of their own.
constexpr std::uint64_t bucketOf(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return std::uint64_t{1} << (c - 'a');
    if (c >= '0' && c <= '9')
        return std::uint64_t{1} << (26 + c - '0');
    return std::uint64_t{1} << (36 + c % 28);
}

std::uint64_t bucketsOf(std::u32string_view chars)
{
    std::uint64_t buckets = 0;
    for (char32_t c : chars)
        buckets |= bucketOf(c);
    return buckets;
}

std::uint64_t bucketsOf(std::string_view bytes)
{
    std::uint64_t buckets = 0;
    for (char c : bytes)
        buckets |= bucketOf(static_cast<unsigned char>(c));
    return buckets;
}

// A text folded once for many comparisons. Plain text (ASCII without CR LF) folds to lower-case
// bytes that are each one character, and is compared as bytes; any other text keeps its clusters.
struct FoldedText {
    bool plain = true;
    std::string bytes;
    Folded clusters;
    std::uint64_t buckets = 0;

    FoldedText() = default;
    explicit FoldedText(std::string_view text) { assign(text); }

    // Folds another text into this one, keeping the room the bytes already had.
    void assign(std::string_view text)
    {
        plain = isASCII(text) && text.find("\r\n") == std::string_view::npos;
        if (plain) {
            bytes.clear();
            bytes.reserve(text.size());
            for (char c : text)
                bytes.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
            buckets = bucketsOf(bytes);
        } else {
            clusters = fold(text);
            buckets = bucketsOf(clusters.chars);
        }
    }
};

// How a folded field is read while scoring, wherever its bytes or clusters are kept.
struct FieldView {
    bool plain = true;
    std::string_view bytes;
    const Folded* clusters = nullptr;
    std::uint64_t buckets = 0;
};

FieldView viewOf(const FoldedText& text)
{
    return {text.plain, text.bytes, &text.clusters, text.buckets};
}

// A query word, also kept in clusters for the fields that are not plain.
struct QueryWord {
    FoldedText text;
    Folded clusters;

    explicit QueryWord(std::string_view word) : text(word), clusters(fold(word)) {}
};

bool isLetterOrNumberUnit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isLetterOrNumberUnit(char32_t c)
{
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

// The matching below is that of the clusters above for text in which every character is one code
// unit: the bytes of plain text, or the code points of a text without combined characters.

// A word against one field: its score (0 when it misses), and whether the field spells the word's
// characters in order at all, which a longer query still needs.
struct FieldResult {
    std::int64_t score = 0;
    bool spelt = false;
};

// Fields are short, so the searches below walk them in plain loops rather than calling the
// library's, whose cost per call outweighs the few characters each looks at.

// Where `c` next comes in the field from `at` on; the field's size when it does not.
template <class Char>
std::size_t nextOf(std::basic_string_view<Char> field, Char c, std::size_t at)
{
    while (at < field.size() && field[at] != c)
        ++at;
    return at;
}

// Where the word next starts in the field from `at` on; the field's size when it does not.
template <class Char>
std::size_t nextStart(std::basic_string_view<Char> word, std::basic_string_view<Char> field, std::size_t at)
{
    if (word.size() > field.size())
        return field.size();
    const std::size_t last = field.size() - word.size();
    for (; at <= last; ++at) {
        if (field[at] != word.front())
            continue;
        std::size_t i = 1;
        while (i < word.size() && field[at + i] == word[i])
            ++i;
        if (i == word.size())
            return at;
    }
    return field.size();
}

template <class Char>
FieldResult unitFuzzy(std::basic_string_view<Char> word, std::basic_string_view<Char> field)
{
    const std::size_t n = word.size();
    const std::size_t first = nextOf(field, word.front(), 0);
    if (first == field.size())
        return {};
    std::size_t at = first + 1;
    for (std::size_t i = 1; i < n; ++i) {
        at = nextOf(field, word[i], at);
        if (at == field.size())
            return {};
        ++at;
    }
    const std::size_t span = at - first;
    if (n < 2 || span > 3 * n)
        return {0, true};
    return {std::max<std::int64_t>(100 - 10 * static_cast<std::int64_t>(span - n), 1), true};
}

template <class Char>
FieldResult unitMatch(std::basic_string_view<Char> word, std::basic_string_view<Char> field)
{
    std::size_t at = nextStart(word, field, 0);
    if (at == field.size())
        return unitFuzzy(word, field);
    if (at == 0)
        return {word.size() == field.size() ? 1000 : 800, true};
    if (isLetterOrNumberUnit(word.front())) {
        for (; at != field.size(); at = nextStart(word, field, at + 1))
            if (!isLetterOrNumberUnit(field[at - 1]))
                return {600, true};
    }
    return {400, true};
}

template <class Char>
bool unitSpelt(std::basic_string_view<Char> word, std::basic_string_view<Char> field)
{
    std::size_t at = 0;
    for (Char c : word) {
        at = nextOf(field, c, at);
        if (at == field.size())
            return false;
        ++at;
    }
    return true;
}

bool oneCodePointEach(const Folded& text)
{
    return text.size() == text.chars.size();
}

// Whether the word's clusters appear in the field in order, anywhere: every way of matching needs it.
bool clustersSpelt(const Folded& word, const Folded& field)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const std::u32string_view wanted = word.cluster(i);
        while (at < field.size() && field.cluster(at) != wanted)
            ++at;
        if (at == field.size())
            return false;
        ++at;
    }
    return true;
}

// A word that is not plain holds a character no plain field has, and a word with a combined
// character matches no field without one.
FieldResult match(const QueryWord& word, const FieldView& field)
{
    if ((word.text.buckets & ~field.buckets) != 0)
        return {};
    if (field.plain)
        return word.text.plain ? unitMatch<char>(word.text.bytes, field.bytes) : FieldResult{};
    if (oneCodePointEach(*field.clusters))
        return oneCodePointEach(word.clusters) ? unitMatch<char32_t>(word.clusters.chars, field.clusters->chars) : FieldResult{};
    const std::int64_t score = fieldScoreFolded(word.clusters, *field.clusters).value_or(0);
    return {score, score >= 1 || clustersSpelt(word.clusters, *field.clusters)};
}

bool spelt(const QueryWord& word, const FieldView& field)
{
    if ((word.text.buckets & ~field.buckets) != 0)
        return false;
    if (field.plain)
        return word.text.plain && unitSpelt<char>(word.text.bytes, field.bytes);
    if (oneCodePointEach(*field.clusters))
        return oneCodePointEach(word.clusters) && unitSpelt<char32_t>(word.clusters.chars, field.clusters->chars);
    return clustersSpelt(word.clusters, *field.clusters);
}

} // namespace

std::vector<std::string> words(std::string_view query)
{
    const Folded folded = fold(query);
    std::vector<std::string> result;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= folded.chars.size(); ++i) {
        if (i < folded.chars.size() && !u_isUWhiteSpace(static_cast<UChar32>(folded.chars[i])))
            continue;
        if (i > start)
            result.push_back(utf8(std::u32string_view(folded.chars).substr(start, i - start)));
        start = i + 1;
    }
    return result;
}

std::optional<std::int64_t> fieldScore(std::string_view word, std::string_view field)
{
    return fieldScoreFolded(fold(word), fold(field));
}

std::optional<std::int64_t> fuzzy(std::string_view word, std::string_view field)
{
    return fuzzyFolded(fold(word), fold(field));
}

std::optional<std::int64_t> score(const std::vector<std::string>& queryWords, const std::vector<std::string_view>& primary,
                                  const std::vector<std::string_view>& also)
{
    std::int64_t total = 0;
    for (const std::string& text : queryWords) {
        const Folded word = fold(text);
        const std::int64_t value = std::max(bestOf(word, primary), bestOf(word, also) / 2);
        if (value < 1)
            return std::nullopt;
        total += value;
    }
    return total;
}

std::optional<std::int64_t> taskScore(const std::vector<std::string>& queryWords, std::string_view id, std::string_view title,
                                      std::string_view goal, std::string_view state, bool finished)
{
    std::int64_t total = 0;
    for (const std::string& text : queryWords) {
        const Folded word = fold(text);
        const auto of = [&word](std::string_view field) { return fieldScoreFolded(word, fold(field)).value_or(0); };
        const std::int64_t value = std::max({2 * of(id), of(title), std::max(of(goal), of(state)) / 2});
        if (value < 1)
            return std::nullopt;
        total += value;
    }
    return 2 * total + (finished ? 0 : 1);
}

namespace {

// A task's folded id or title: plain bytes in the index's pool, or clusters in its list of texts
// that are not plain. Tasks are scanned in a row, so they stay small and their bytes side by side.
struct PooledText {
    std::uint64_t buckets = 0;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
    std::int32_t unplain = -1;
};

// A goal name or state label folded once for all the tasks that share it, and its place among
// such texts.
struct SharedText {
    FoldedText text;
    std::uint32_t place = 0;
};

// One task as the index holds it: its folded id and title, and the places of its goal's name and
// state's label among the texts folded once for all the tasks that share them.
struct IndexedTask {
    const void* task = nullptr;
    PooledText id;
    PooledText title;
    std::uint32_t goal = 0;
    std::uint32_t state = 0;
    bool finished = false;
};

// Where the folded ids and titles live: plain bytes side by side in one pool.
struct TextStore {
    std::string pool;
    std::vector<Folded> unplain;

    PooledText add(FoldedText&& text)
    {
        PooledText pooled{text.buckets, 0, 0, -1};
        if (text.plain) {
            pooled.offset = static_cast<std::uint32_t>(pool.size());
            pooled.size = static_cast<std::uint32_t>(text.bytes.size());
            pool += text.bytes;
        } else {
            pooled.unplain = static_cast<std::int32_t>(unplain.size());
            unplain.push_back(std::move(text.clusters));
        }
        return pooled;
    }

    PooledText take(const PooledText& text, TextStore& from)
    {
        PooledText pooled = text;
        if (text.unplain < 0) {
            pooled.offset = static_cast<std::uint32_t>(pool.size());
            pool.append(from.pool, text.offset, text.size);
        } else {
            pooled.unplain = static_cast<std::int32_t>(unplain.size());
            unplain.push_back(std::move(from.unplain[static_cast<std::size_t>(text.unplain)]));
        }
        return pooled;
    }

    FieldView view(const PooledText& text) const
    {
        if (text.unplain < 0)
            return {true, std::string_view(pool).substr(text.offset, text.size), nullptr, text.buckets};
        return {false, {}, &unplain[static_cast<std::size_t>(text.unplain)], text.buckets};
    }
};

// A task's fields as scoring reads them: its own id and title, and what each query word, in order,
// made of its goal name and state label. Many tasks share those, so a search matches each of them
// against the words once rather than once per task.
struct TaskFields {
    FieldView id;
    FieldView title;
    const FieldResult* goal = nullptr;
    const FieldResult* state = nullptr;
};

// The results of every query word against one shared text, in word order.
void matchShared(const std::vector<QueryWord>& queryWords, const FieldView& text, std::vector<FieldResult>& results)
{
    for (const QueryWord& word : queryWords)
        results.push_back(match(word, text));
}

// What a task makes of one query word: its score (below 1 when the task misses the word), and
// whether some field spells the word at all, which a longer query still needs.
struct WordResult {
    std::int64_t value = 0;
    bool spelt = false;
};

// The word numbered `w` in the query.
bool speltAnywhere(const QueryWord& word, std::size_t w, const TaskFields& fields)
{
    return fields.goal[w].spelt || fields.state[w].spelt || spelt(word, fields.id) || spelt(word, fields.title);
}

WordResult scoreWord(const QueryWord& word, std::size_t w, const TaskFields& fields)
{
    const FieldResult id = match(word, fields.id);
    const FieldResult title = match(word, fields.title);
    const FieldResult& goal = fields.goal[w];
    const FieldResult& state = fields.state[w];
    const std::int64_t value = std::max({2 * id.score, title.score, std::max(goal.score, state.score) / 2});
    return {value >= 1 ? value : 0, id.spelt || title.spelt || goal.spelt || state.spelt};
}

// A task's score for the query's words (none when it misses one), and whether a longer query could
// still match it.
struct TaskResult {
    std::optional<std::int64_t> score;
    bool possible = true;
};

TaskResult scoreTask(const std::vector<QueryWord>& queryWords, const TaskFields& fields, bool finished)
{
    std::int64_t total = 0;
    bool matches = true;
    for (std::size_t w = 0; w < queryWords.size(); ++w) {
        const QueryWord& word = queryWords[w];
        if (!matches) {
            if (!speltAnywhere(word, w, fields))
                return {std::nullopt, false};
            continue;
        }
        const WordResult result = scoreWord(word, w, fields);
        if (!result.spelt)
            return {std::nullopt, false};
        total += result.value;
        matches = result.value >= 1;
    }
    if (!matches)
        return {std::nullopt, true};
    return {2 * total + (finished ? 0 : 1), true};
}

// Whether every task a query of `later` words could match is one `earlier` could match: each
// earlier word is spelt, in order, inside one of the later words, so any field spelling that
// later word spells the earlier one too.
bool narrows(const std::vector<QueryWord>& earlier, const std::vector<QueryWord>& later)
{
    return std::all_of(earlier.begin(), earlier.end(), [&later](const QueryWord& before) {
        return std::any_of(later.begin(), later.end(),
                           [&before](const QueryWord& now) { return clustersSpelt(before.clusters, now.clusters); });
    });
}

// Whether two queries' words are the same words in the same order.
bool sameWords(const std::vector<QueryWord>& earlier, const std::vector<QueryWord>& later)
{
    return std::equal(earlier.begin(), earlier.end(), later.begin(), later.end(), [](const QueryWord& a, const QueryWord& b) {
        return a.clusters.chars == b.clusters.chars && a.clusters.bounds == b.clusters.bounds;
    });
}

// The buckets of a task's four fields.
using FieldBuckets = std::array<std::uint64_t, 4>;

// What a word of one letter or digit needs of a plain field beyond its buckets, which tell exactly
// whether such a character is in it: the character it starts with, whether that is all of it, and
// the letters and digits that begin a later part of it. So the first key typed, which matches most
// of a long list, scores each task without reading its texts.
struct Initials {
    std::uint64_t laterParts = 0;
    char first = 0;
    bool single = false;
};

Initials initialsOf(std::string_view bytes)
{
    Initials initials{0, bytes.empty() ? '\0' : bytes.front(), bytes.size() == 1};
    for (std::size_t i = 1; i < bytes.size(); ++i)
        if (isLetterOrNumberUnit(bytes[i]) && !isLetterOrNumberUnit(bytes[i - 1]))
            initials.laterParts |= bucketOf(static_cast<unsigned char>(bytes[i]));
    return initials;
}

// The query's only word when it is one letter or digit, as folded.
std::optional<char> loneLetter(const std::vector<QueryWord>& queryWords)
{
    if (queryWords.size() != 1 || !queryWords.front().text.plain || queryWords.front().text.bytes.size() != 1)
        return std::nullopt;
    const char c = queryWords.front().text.bytes.front();
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? std::optional(c) : std::nullopt;
}

// What `unitMatch` gives for such a word: equal, a prefix, the start of a later part, or inside.
FieldResult letterMatch(char letter, std::uint64_t buckets, const Initials& field)
{
    const std::uint64_t bucket = bucketOf(static_cast<unsigned char>(letter));
    if ((buckets & bucket) == 0)
        return {};
    if (field.first == letter)
        return {field.single ? 1000 : 800, true};
    return {(field.laterParts & bucket) != 0 ? 600 : 400, true};
}

// Whether some word has a character that each of the task's fields lacks, so that no field spells it.
bool lacksAWord(const std::vector<QueryWord>& queryWords, const FieldBuckets& fields)
{
    return std::any_of(queryWords.begin(), queryWords.end(), [&fields](const QueryWord& word) {
        return std::none_of(fields.begin(), fields.end(),
                            [&word](std::uint64_t field) { return (word.text.buckets & ~field) == 0; });
    });
}

} // namespace

namespace {

// A matching task by its position in the list, which breaks ties in score.
struct ScoredPosition {
    std::uint32_t position = 0;
    std::int64_t score = 0;
};

bool ranksBefore(const ScoredPosition& a, const ScoredPosition& b)
{
    return a.score > b.score || (a.score == b.score && a.position < b.position);
}

// Up to this many of the best are picked in one pass rather than put in order in place.
constexpr std::size_t kPickedInOnePass = 64;

// The first `count` of `scored` in rank order. A few out of many are picked in one pass, each
// result weighed against the last of those picked so far, which rules out nearly all of them with
// one comparison; more are put in order in place. The order is total, so both give the same.
std::vector<ScoredPosition> firstRanked(std::vector<ScoredPosition>& scored, std::size_t count)
{
    count = std::min(count, scored.size());
    if (count == 0)
        return {};
    std::vector<ScoredPosition> first;
    if (count <= kPickedInOnePass && count < scored.size()) {
        first.reserve(count + 1);
        for (const ScoredPosition& each : scored) {
            if (first.size() == count && !ranksBefore(each, first.back()))
                continue;
            first.insert(std::upper_bound(first.begin(), first.end(), each, ranksBefore), each);
            if (first.size() > count)
                first.pop_back();
        }
        return first;
    }
    const auto end = scored.begin() + static_cast<std::ptrdiff_t>(count);
    if (end != scored.end())
        std::nth_element(scored.begin(), end, scored.end(), ranksBefore);
    std::sort(scored.begin(), end, ranksBefore);
    first.assign(scored.begin(), end);
    return first;
}

} // namespace

// How many tasks ahead of the one being scored the search fetches their entries from memory.
constexpr std::size_t kAhead = 8;

struct TaskIndexCore::Data {
    std::vector<IndexedTask> tasks;
    // The buckets of each task's fields, side by side so that a query rules most tasks out reading
    // only these.
    std::vector<FieldBuckets> buckets;
    // The initials of each task's id and title, for a query of one letter; unused for a field that
    // is not plain.
    std::vector<std::array<Initials, 2>> initials;
    // What each task's id and title were folded from, to tell on the next sync whether they changed.
    std::vector<std::string> ids;
    std::vector<std::string> titles;
    TextStore texts;
    // Folded goal names and state labels by their text, each with its place among them.
    std::unordered_map<std::string, SharedText> shared;
    std::vector<const FoldedText*> sharedTexts;
    // What the words of the search under way made of each shared text: the words' results for
    // the text in place p start at p times the number of words.
    std::vector<FieldResult> sharedResults;
    // The previous query's words, the positions of the tasks it could match, and those it matched
    // with their scores before any were left out.
    std::vector<QueryWord> previousWords;
    std::vector<std::uint32_t> previousCandidates;
    std::vector<ScoredPosition> previousScored;
    // Room a search reuses from one keystroke to the next, so that none allocates per task.
    std::vector<std::uint32_t> candidates;
    std::vector<std::uint32_t> passing;
    std::vector<ScoredPosition> scored;
    // Texts folded again by updates in place, whose earlier foldings stay in the stores until the
    // next sync.
    std::size_t leftBehind = 0;

    // The place of a goal name or state label among the shared texts, its folding taken over from
    // the previous sync's when it was there, so that texts no task shows any more are let go.
    std::uint32_t sharedText(const std::string& text, std::unordered_map<std::string, SharedText>& before)
    {
        if (const auto found = shared.find(text); found != shared.end())
            return found->second.place;
        SharedText* added = nullptr;
        if (auto node = before.extract(text))
            added = &shared.insert(std::move(node)).position->second;
        else
            added = &shared.try_emplace(text, SharedText{FoldedText(text)}).first->second;
        added->place = static_cast<std::uint32_t>(sharedTexts.size());
        sharedTexts.push_back(&added->text);
        return added->place;
    }

    void matchSharedTexts(const std::vector<QueryWord>& queryWords)
    {
        sharedResults.clear();
        for (const FoldedText* text : sharedTexts)
            matchShared(queryWords, viewOf(*text), sharedResults);
    }

    TaskFields fieldsOf(const IndexedTask& entry, std::size_t wordCount) const
    {
        return {texts.view(entry.id), texts.view(entry.title), &sharedResults[entry.goal * wordCount],
                &sharedResults[entry.state * wordCount]};
    }

    void prefetchTitle(const IndexedTask& entry) const
    {
        if (entry.title.unplain < 0)
            __builtin_prefetch(texts.pool.data() + entry.title.offset);
        else
            __builtin_prefetch(&texts.unplain[static_cast<std::size_t>(entry.title.unplain)]);
    }

    // A title that is not plain keeps its characters apart from its entry in the list of such texts.
    void prefetchClusters(const IndexedTask& entry) const
    {
        if (entry.title.unplain >= 0)
            __builtin_prefetch(texts.unplain[static_cast<std::size_t>(entry.title.unplain)].chars.data());
    }

    void forgetPreviousQuery()
    {
        previousWords.clear();
        previousCandidates.clear();
        previousScored.clear();
    }

    // The words are the previous query's, so are their matches and scores: only what `keep`
    // accepts may differ, as when a query's filter changes and its words do not.
    void keepPreviousScores(const Keep& keep)
    {
        scored.clear();
        for (const ScoredPosition& each : previousScored)
            if (!keep || keep(tasks[each.position].task))
                scored.push_back(each);
    }

    void scoreAfresh(std::vector<QueryWord>&& queryWords, const Keep& keep);
    void rescore(std::uint32_t position);
    TaskResult scoreLetter(char letter, const QueryWord& word, std::uint32_t position) const;
    void keepResult(std::uint32_t position, const TaskResult& result, const Keep& keep);
};

TaskIndexCore::TaskIndexCore() : m_data(std::make_unique<Data>()) {}
TaskIndexCore::~TaskIndexCore() = default;
TaskIndexCore::TaskIndexCore(TaskIndexCore&&) noexcept = default;
TaskIndexCore& TaskIndexCore::operator=(TaskIndexCore&&) noexcept = default;

void TaskIndexCore::sync(const std::vector<const void*>& order, Read read, const GoalName& goalName)
{
    m_read = read;
    syncOrder(order, goalName);
}

std::size_t TaskIndexCore::size() const
{
    return m_data->tasks.size();
}

void TaskIndexCore::syncOrder(const std::vector<const void*>& order, const GoalName& goalName)
{
    Data& d = *m_data;
    std::unordered_map<std::string_view, std::size_t> held;
    held.reserve(d.ids.size());
    for (std::size_t i = 0; i < d.ids.size(); ++i)
        held.try_emplace(d.ids[i], i);
    Data next;
    next.tasks.reserve(order.size());
    next.ids.reserve(order.size());
    next.titles.reserve(order.size());
    next.buckets.reserve(order.size());
    next.initials.reserve(order.size());
    for (const void* task : order) {
        const TaskText fields = m_read(task);
        IndexedTask& entry = next.tasks.emplace_back();
        const auto found = held.find(fields.id);
        if (found != held.end() && d.titles[found->second] == fields.title) {
            const IndexedTask& before = d.tasks[found->second];
            entry.id = next.texts.take(before.id, d.texts);
            entry.title = next.texts.take(before.title, d.texts);
            held.erase(found);
        } else {
            entry.id = next.texts.add(FoldedText(fields.id));
            entry.title = next.texts.add(FoldedText(fields.title));
        }
        next.ids.push_back(fields.id);
        next.titles.push_back(fields.title);
        entry.task = task;
        entry.goal = next.sharedText(goalName(fields.goal), d.shared);
        entry.state = next.sharedText(stateLabel(fields.state), d.shared);
        entry.finished = isFinished(fields.state);
        next.buckets.push_back({entry.id.buckets, entry.title.buckets, next.sharedTexts[entry.goal]->buckets,
                                next.sharedTexts[entry.state]->buckets});
        next.initials.push_back({initialsOf(next.texts.view(entry.id).bytes), initialsOf(next.texts.view(entry.title).bytes)});
    }
    d = std::move(next);
}

void TaskIndexCore::update(std::size_t position, const GoalName& goalName)
{
    Data& d = *m_data;
    IndexedTask& entry = d.tasks.at(position);
    const TaskText task = m_read(entry.task);
    if (d.ids[position] != task.id) {
        entry.id = d.texts.add(FoldedText(task.id));
        d.ids[position] = task.id;
        ++d.leftBehind;
    }
    if (d.titles[position] != task.title) {
        entry.title = d.texts.add(FoldedText(task.title));
        d.titles[position] = task.title;
        ++d.leftBehind;
    }
    std::unordered_map<std::string, SharedText> none;
    entry.goal = d.sharedText(goalName(task.goal), none);
    entry.state = d.sharedText(stateLabel(task.state), none);
    entry.finished = isFinished(task.state);
    d.buckets[position] = {entry.id.buckets, entry.title.buckets, d.sharedTexts[entry.goal]->buckets, d.sharedTexts[entry.state]->buckets};
    d.initials[position] = {initialsOf(d.texts.view(entry.id).bytes), initialsOf(d.texts.view(entry.title).bytes)};
    d.rescore(static_cast<std::uint32_t>(position));
    // Once as many texts were left behind as the index holds, a sync lets them go.
    if (d.leftBehind > d.tasks.size()) {
        std::vector<const void*> order;
        order.reserve(d.tasks.size());
        for (const IndexedTask& each : d.tasks)
            order.push_back(each.task);
        syncOrder(order, goalName);
    }
}

TaskIndexCore::Best TaskIndexCore::best(std::string_view query, std::size_t limit, const Keep& keep)
{
    Data& d = *m_data;
    std::vector<QueryWord> queryWords;
    for (const std::string& word : words(query))
        queryWords.emplace_back(word);
    if (queryWords.empty()) {
        d.forgetPreviousQuery();
        return {};
    }
    if (sameWords(d.previousWords, queryWords))
        d.keepPreviousScores(keep);
    else
        d.scoreAfresh(std::move(queryWords), keep);
    Best found{{}, d.scored.size()};
    const std::vector<ScoredPosition> shown = firstRanked(d.scored, limit);
    found.top.reserve(shown.size());
    for (const ScoredPosition& each : shown)
        found.top.push_back({d.tasks[each.position].task, each.score});
    return found;
}

void TaskIndexCore::Data::scoreAfresh(std::vector<QueryWord>&& queryWords, const Keep& keep)
{
    const bool narrowing = !previousWords.empty() && narrows(previousWords, queryWords);
    std::swap(candidates, previousCandidates);
    matchSharedTexts(queryWords);
    const std::size_t count = narrowing ? candidates.size() : tasks.size();
    scored.clear();
    previousCandidates.clear();
    previousScored.clear();
    const auto positionAt = [&](std::size_t n) { return narrowing ? candidates[n] : static_cast<std::uint32_t>(n); };
    if (const std::optional<char> letter = loneLetter(queryWords)) {
        for (std::size_t n = 0; n < count; ++n)
            keepResult(positionAt(n), scoreLetter(*letter, queryWords.front(), positionAt(n)), keep);
        previousWords = std::move(queryWords);
        return;
    }
    // First the tasks whose fields hold every word's characters, read from the buckets alone.
    passing.clear();
    for (std::size_t n = 0; n < count; ++n)
        if (!lacksAWord(queryWords, buckets[positionAt(n)]))
            passing.push_back(positionAt(n));
    for (std::size_t n = 0; n < passing.size(); ++n) {
        // Those lie scattered: their entries, titles and characters are fetched from memory a few
        // tasks ahead, each step once the one before it has arrived.
        if (n + 2 * kAhead < passing.size())
            __builtin_prefetch(&tasks[passing[n + 2 * kAhead]]);
        if (n + kAhead < passing.size())
            prefetchTitle(tasks[passing[n + kAhead]]);
        if (n + kAhead / 2 < passing.size())
            prefetchClusters(tasks[passing[n + kAhead / 2]]);
        const IndexedTask& entry = tasks[passing[n]];
        keepResult(passing[n], scoreTask(queryWords, fieldsOf(entry, queryWords.size()), entry.finished), keep);
    }
    previousWords = std::move(queryWords);
}

// What the previous query makes of one task that changed, put in its place among the previous
// candidates and matches, which stay in position order: the next keystroke, or the same query,
// goes on from them without scoring every task again.
void TaskIndexCore::Data::rescore(std::uint32_t position)
{
    if (previousWords.empty())
        return;
    const std::size_t wordCount = previousWords.size();
    // A goal name or state label the change brought has no results for the words yet.
    for (std::size_t place = sharedResults.size() / wordCount; place < sharedTexts.size(); ++place)
        matchShared(previousWords, viewOf(*sharedTexts[place]), sharedResults);
    TaskResult result{std::nullopt, false};
    if (const std::optional<char> letter = loneLetter(previousWords))
        result = scoreLetter(*letter, previousWords.front(), position);
    else if (!lacksAWord(previousWords, buckets[position]))
        result = scoreTask(previousWords, fieldsOf(tasks[position], wordCount), tasks[position].finished);
    const auto candidate = std::lower_bound(previousCandidates.begin(), previousCandidates.end(), position);
    const bool wasCandidate = candidate != previousCandidates.end() && *candidate == position;
    if (wasCandidate && !result.possible)
        previousCandidates.erase(candidate);
    else if (!wasCandidate && result.possible)
        previousCandidates.insert(candidate, position);
    const auto match = std::lower_bound(previousScored.begin(), previousScored.end(), position,
                                        [](const ScoredPosition& each, std::uint32_t at) { return each.position < at; });
    const bool wasMatch = match != previousScored.end() && match->position == position;
    if (result.possible && result.score) {
        if (wasMatch)
            match->score = *result.score;
        else
            previousScored.insert(match, {position, *result.score});
    } else if (wasMatch) {
        previousScored.erase(match);
    }
}

// A task's score for a query of one letter or digit, as `scoreTask` gives it, from its buckets and
// initials; a field that is not plain is matched as usual.
TaskResult TaskIndexCore::Data::scoreLetter(char letter, const QueryWord& word, std::uint32_t position) const
{
    const IndexedTask& entry = tasks[position];
    const FieldBuckets& fieldBuckets = buckets[position];
    const auto& [idInitials, titleInitials] = initials[position];
    const FieldResult id = entry.id.unplain < 0 ? letterMatch(letter, fieldBuckets[0], idInitials) : match(word, texts.view(entry.id));
    const FieldResult title =
        entry.title.unplain < 0 ? letterMatch(letter, fieldBuckets[1], titleInitials) : match(word, texts.view(entry.title));
    const FieldResult& goal = sharedResults[entry.goal];
    const FieldResult& state = sharedResults[entry.state];
    if (!id.spelt && !title.spelt && !goal.spelt && !state.spelt)
        return {std::nullopt, false};
    const std::int64_t value = std::max({2 * id.score, title.score, std::max(goal.score, state.score) / 2});
    if (value < 1)
        return {std::nullopt, true};
    return {2 * value + (entry.finished ? 0 : 1), true};
}

// Records what a task made of the query: whether a longer query could still match it, and its
// score when it matches, among the results shown when `keep` accepts it.
void TaskIndexCore::Data::keepResult(std::uint32_t position, const TaskResult& result, const Keep& keep)
{
    if (!result.possible)
        return;
    previousCandidates.push_back(position);
    if (!result.score)
        return;
    previousScored.push_back({position, *result.score});
    if (!keep || keep(tasks[position].task))
        scored.push_back(previousScored.back());
}

namespace {

// The bucket of each byte as folded, none for the bytes past ASCII.
constexpr std::array<std::uint64_t, 256> asciiBuckets = [] {
    std::array<std::uint64_t, 256> table{};
    for (char32_t c = 0; c < 0x80; ++c)
        table[c] = bucketOf(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return table;
}();

// The buckets `FoldedText` would give a text, read straight from its bytes when it is ASCII or
// Latin-1; none for any other text, which only folding can tell.
std::optional<std::uint64_t> quickBuckets(std::string_view text)
{
    std::uint64_t buckets = 0;
    unsigned char high = 0;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        buckets |= asciiBuckets[byte];
        high |= byte;
    }
    if (high < 0x80)
        return buckets;
    buckets = 0;
    if (!foldLatin1(text, [&buckets](char32_t c) { buckets |= bucketOf(c); }))
        return std::nullopt;
    return buckets;
}

// The goal names and state labels of a one-shot search, folded and matched against the query's
// words once for all the tasks that share them.
class SharedFields {
public:
    struct Matched {
        FoldedText text;
        std::vector<FieldResult> results;
    };
    // A state's label as matched, and whether the state ends the task.
    struct State {
        const Matched* matched = nullptr;
        bool finished = false;
    };

    SharedFields(const GoalName& goalName, const std::vector<QueryWord>& queryWords) : m_goalName(goalName), m_words(queryWords) {}

    const Matched& goal(const std::string& id)
    {
        if (const auto found = m_goals.find(std::string_view(id)); found != m_goals.end())
            return *found->second;
        return *m_goals.emplace(id, &text(m_goalName(id))).first->second;
    }

    // A named state is looked up by its case; only a state the protocol does not name is compared
    // by its text.
    const State& state(const Wire::TaskState& state)
    {
        if (const auto known = state.knownCase()) {
            State& named = m_named[static_cast<std::size_t>(*known)];
            if (!named.matched)
                named = made(state);
            return named;
        }
        const std::string_view raw = state.rawValue();
        for (const auto& [otherRaw, otherState] : m_others)
            if (otherRaw == raw)
                return otherState;
        return m_others.emplace_back(std::string(raw), made(state)).second;
    }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };

    State made(const Wire::TaskState& state) { return {&text(stateLabel(state)), isFinished(state)}; }

    const Matched& text(const std::string& shown)
    {
        const auto [found, added] = m_texts.try_emplace(shown, Matched{FoldedText(shown), {}});
        if (added)
            matchShared(m_words, viewOf(found->second.text), found->second.results);
        return found->second;
    }

    const GoalName& m_goalName;
    const std::vector<QueryWord>& m_words;
    // Node-based, so the goals and states can point into it.
    std::unordered_map<std::string, Matched> m_texts;
    // Looked up once per task: a flat table reads a line or two of memory for each.
    boost::unordered_flat_map<std::string, const Matched*, Hash, std::equal_to<>> m_goals;
    std::array<State, boost::mp11::mp_size<boost::describe::describe_enumerators<Wire::TaskStateCase>>::value> m_named{};
    std::vector<std::pair<std::string, State>> m_others;
};

// How many tasks ahead of the one being scored the one-shot search fetches from memory: first the
// fields at the head of the task, then, once those have arrived, the id's and title's characters.
constexpr std::size_t kHeadAhead = 16;
constexpr std::size_t kTextAhead = 8;

// A task is over a kilobyte long, so the lines its searched fields lie on are not ones the processor
// would fetch by itself before they are read.
void prefetchHead(const Wire::Task& task)
{
    __builtin_prefetch(&task.id);
    __builtin_prefetch(&task.goal);
    __builtin_prefetch(&task.title);
    __builtin_prefetch(&task.state);
}

void prefetchTexts(const Wire::Task& task)
{
    __builtin_prefetch(task.id.data());
    __builtin_prefetch(task.title.data());
}

} // namespace

// One pass over the list, without an index: a task whose fields lack a word's characters is ruled
// out from its bytes before anything of it is folded, so most tasks cost a read of their id and title.
std::vector<Ranked<const Wire::Task*>> tasks(std::string_view query, const std::vector<Wire::Task>& list, const GoalName& goalName)
{
    std::vector<QueryWord> queryWords;
    for (const std::string& word : words(query))
        queryWords.emplace_back(word);
    if (queryWords.empty())
        return {};
    SharedFields shared(goalName, queryWords);
    FoldedText id;
    FoldedText title;
    std::vector<std::pair<const Wire::Task*, std::int64_t>> scored;
    for (std::size_t n = 0; n < list.size(); ++n) {
        if (n + kHeadAhead < list.size())
            prefetchHead(list[n + kHeadAhead]);
        if (n + kTextAhead < list.size())
            prefetchTexts(list[n + kTextAhead]);
        const Wire::Task& task = list[n];
        const SharedFields::Matched& goal = shared.goal(task.goal);
        const SharedFields::State& state = shared.state(task.state);
        const std::optional<std::uint64_t> idBuckets = quickBuckets(task.id);
        const std::optional<std::uint64_t> titleBuckets = quickBuckets(task.title);
        if (idBuckets && titleBuckets &&
            lacksAWord(queryWords, {*idBuckets, *titleBuckets, goal.text.buckets, state.matched->text.buckets}))
            continue;
        id.assign(task.id);
        title.assign(task.title);
        if (lacksAWord(queryWords, {id.buckets, title.buckets, goal.text.buckets, state.matched->text.buckets}))
            continue;
        const TaskResult result =
            scoreTask(queryWords, {viewOf(id), viewOf(title), goal.results.data(), state.matched->results.data()}, state.finished);
        if (result.score)
            scored.emplace_back(&task, *result.score);
    }
    return ranked(std::move(scored));
}

std::vector<Ranked<const Wire::Goal*>> goals(std::string_view query, const std::vector<Wire::Goal>& list)
{
    const std::vector<std::string> queryWords = words(query);
    if (queryWords.empty())
        return {};
    std::vector<std::pair<const Wire::Goal*, std::int64_t>> scored;
    for (const Wire::Goal& goal : list)
        if (const auto value = score(queryWords, {goal.name, goal.prefix}))
            scored.emplace_back(&goal, *value);
    return ranked(std::move(scored));
}

} // namespace SearchRank
