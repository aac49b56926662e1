// A diff row's code is whatever the agent wrote. Its tokens must follow each other without a gap,
// each non-empty, cover the line exactly and begin and end on whole characters.

#include <TarvoZezuzoz/Models/Diff/SyntaxHighlighter.h>

#include <QTextBoundaryFinder>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString line = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    qsizetype at = 0;
    for (const auto& run : SyntaxHighlighter::highlight(line)) {
        if (run.start != at || run.length <= 0)
            std::abort();
        at += run.length;
        if (at > line.size())
            std::abort();
        finder.setPosition(at);
        if (at != line.size() && !finder.isAtBoundary())
            std::abort();
    }
    if (at != line.size())
        std::abort();
    return 0;
}
