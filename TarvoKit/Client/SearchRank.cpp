#include <TarvoKit/Client/SearchRank.h>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <memory>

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
    const icu::UnicodeString folded = canonicalFold(text);
    std::vector<std::int32_t> breaks;
    if (icu::BreakIterator* iterator = clusterBreaks()) {
        iterator->setText(folded);
        for (std::int32_t at = iterator->next(); at != icu::BreakIterator::DONE; at = iterator->next())
            breaks.push_back(at);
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

std::vector<Ranked<const Wire::Task*>> tasks(std::string_view query, const std::vector<Wire::Task>& list,
                                             const std::function<std::string(const std::string&)>& goalName)
{
    const std::vector<std::string> queryWords = words(query);
    if (queryWords.empty())
        return {};
    std::vector<std::pair<const Wire::Task*, std::int64_t>> scored;
    for (const Wire::Task& task : list) {
        const std::string goal = goalName(task.goal);
        if (const auto value = taskScore(queryWords, task.id, task.title, goal, stateLabel(task.state), isFinished(task.state)))
            scored.emplace_back(&task, *value);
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
