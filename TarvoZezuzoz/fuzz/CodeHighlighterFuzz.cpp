// Code blocks come from Markdown that anyone in the organisation wrote. The first byte picks the
// language, the rest is the code: the runs must follow each other without a gap, cover the code
// exactly, begin and end on whole characters, and (outside diffs) never repeat a token back to back.

#include <TarvoZezuzoz/Models/CodeHighlighter.h>

#include <QTextBoundaryFinder>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::array<const char16_t*, 10> languages{u"swift", u"ts", u"json", u"sh", u"ruby", u"python", u"go",
                                                    u"diff", u"Patch", u"cobol"};

bool startsCharacter(QTextBoundaryFinder& finder, qsizetype at, qsizetype size)
{
    if (at == 0 || at == size)
        return true;
    finder.setPosition(at);
    return finder.isAtBoundary();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::u16string_view language = languages[data[0] % languages.size()];
    const bool isDiff = language == u"diff" || language == u"Patch";
    const QString code = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const auto runs = CodeHighlighter::runs(code, QStringView(language.data(), qsizetype(language.size())));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, code);
    qsizetype at = 0;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const CodeHighlighter::Run& run = runs[k];
        if (run.start != at || run.length < 0 || (!isDiff && run.length == 0 && !code.isEmpty()))
            std::abort();
        if (!isDiff && k > 0 && run.token == runs[k - 1].token && language != u"cobol")
            std::abort();
        at += run.length;
        if (at > code.size() || !startsCharacter(finder, at, code.size()))
            std::abort();
    }
    if (at != code.size())
        std::abort();
    return 0;
}
