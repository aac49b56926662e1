// What agents write reaches the chat view unchecked: the diff of an edit and the summary of a
// miscellaneous event. Reading them must never crash; every diff line must be a whole line of the
// input with the kind its marker says, and a shown summary is never empty.

#include <TarvoZezuzoz/Models/Sessions/NativeDiffLine.h>
#include <TarvoZezuzoz/Models/Sessions/NativeRow.h>

#include <cstdint>
#include <cstdlib>

namespace {

void checkDiff(std::string_view diff)
{
    for (const NativeDiffLine& line : NativeDiffLine::parse(diff)) {
        if (line.text.empty() || line.text.find('\n') != std::string::npos || diff.find(line.text) == std::string_view::npos)
            std::abort();
        const bool marked = line.text.starts_with('+') || line.text.starts_with('-');
        if (marked != (line.kind == NativeDiffLine::Kind::added || line.kind == NativeDiffLine::Kind::removed))
            std::abort();
    }
}

void checkSummary(std::string summary)
{
    for (const char* kind : {"note", "invalid", "file-snapshot"}) {
        Wire::SessionEventOther event;
        event.kind = kind;
        event.summary = summary;
        const std::optional<std::string> shown = NativeRow::shownText(event);
        if (shown && shown->empty())
            std::abort();
        if (shown && event.kind != "note")
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkDiff(text);
    checkSummary(text);
    return 0;
}
