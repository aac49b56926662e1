// Every block's text goes through the inline parser, whoever wrote it: parsing and styling must never
// crash, the runs must cover the text exactly, and no link but http, https, mailto and the app's own
// task links may survive.

#include <TarvoZezuzoz/Models/InlineMarkdown.h>
#include <TarvoZezuzoz/Models/TaskRefQuery.h>

#include <cstdint>
#include <cstdlib>

namespace {

Agent person(const char* login)
{
    Agent made;
    made.name = login;
    made.isHuman = true;
    made.github = login;
    return made;
}

void checkRuns(const InlineText& text, bool styled)
{
    qsizetype next = 0;
    for (const auto& run : text.runs()) {
        if (run.range.location != next || run.range.length <= 0)
            std::abort();
        next = run.range.end();
        if (styled && !run.link.isEmpty() && !InlineMarkdown::isAllowedLink(run.link) && !TaskRefQuery::id(run.link))
            std::abort();
    }
    if (next != text.text().size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString source = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    checkRuns(InlineMarkdown::parse(source), false);
    checkRuns(InlineMarkdown::styled(source, {person("ann"), person("a-b")}, {"WEB-12", "API-3"}), true);
    return 0;
}
