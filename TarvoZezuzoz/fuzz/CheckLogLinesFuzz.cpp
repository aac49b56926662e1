// CI logs carry whatever a build printed, and a build runs code anyone can push. Whatever the bytes,
// the lines must be numbered 0, 1, 2 ... in order, hold no control character but the tab, not end
// on an empty line, and the first error must be an error line.

#include <TarvoZezuzoz/Models/CheckLog/CheckLogLines.h>

#include <cstdint>
#include <cstdlib>

namespace {

bool holdsControl(const QString& text)
{
    for (const QChar c : text)
        if ((c.unicode() < 0x20 && c != u'\t') || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto lines = CheckLogLines::parse(text);
    for (std::size_t at = 0; at < lines.size(); ++at) {
        if (lines[at].id != int(at) || holdsControl(lines[at].text))
            std::abort();
    }
    if (!lines.empty() && lines.back().text.isEmpty())
        std::abort();
    if (const auto error = CheckLogLines::firstError(lines); error && lines[std::size_t(*error)].kind != CheckLogLines::Line::Kind::error)
        std::abort();
    return 0;
}
