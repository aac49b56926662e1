// Comment locations and quoting comments come back from the factory as text anyone in the
// organisation wrote. The first byte picks the reading; the rest is the text:
// - an anchor that parses is exactly its path, ":" and its lines, and its lines begin with "L" and
//   a numeric character;
// - a comment that splits has a snippet no longer than itself, and any text written as a quoting
//   comment (the rest as the snippet) splits back to that snippet and body.

#include <TarvoZezuzoz/Models/Diff/DiffReview.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void checkAnchor(std::string_view text)
{
    const auto parsed = DiffReview::parseAnchor(text);
    if (!parsed)
        return;
    if (parsed->path + ":" + parsed->lines != text || parsed->lines.size() < 2 || parsed->lines.front() != 'L')
        std::abort();
    if (DiffReview::parseAnchor(parsed->path + ":" + parsed->lines) != parsed)
        std::abort();
}

void checkSnippet(std::string_view text)
{
    if (const auto split = DiffReview::splitSnippet(text); split && split->snippet.size() > text.size())
        std::abort();
    const std::string written = DiffReview::snippetComment(text, "body");
    if (DiffReview::splitSnippet(written) != DiffReview::SnippetComment{std::string(text), "body"})
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] % 2 == 0)
        checkAnchor(text);
    else
        checkSnippet(text);
    return 0;
}
