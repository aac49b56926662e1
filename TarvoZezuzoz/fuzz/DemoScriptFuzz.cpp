// Texts from outside the app: a demo script given on the command line, an age label from the
// factory, a query typed into the palette. Reading them must never crash, and what a script step
// reads must hold together: no empty word, and its words joined again read back the same unless the
// joined text starts or ends with a blank, which reading a step trims.

#include <TarvoZezuzoz/Models/Demo/DemoScript.h>
#include <TarvoZezuzoz/Models/Inbox/Inbox.h>
#include <TarvoZezuzoz/Models/Palette/CommandPalette.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string& step : DemoScript::steps(text)) {
        const auto words = DemoScript::demoAction(step);
        if (!words)
            continue;
        for (const std::string& word : *words)
            if (word.empty())
                std::abort();
        // Blanks inside a step stay with their word, but a step's own ends are trimmed when it is read.
        const std::string joined = DemoScript::rest(*words, 0);
        const bool blankEnds = isBlank(joined.front()) || isBlank(joined.back());
        if (!blankEnds && DemoScript::demoAction(joined) != words)
            std::abort();
        // A point or a count read from a step is always a finite number.
        if (const auto number = DemoScript::number(words->back()); number && !std::isfinite(*number))
            std::abort();
        DemoScript::seconds(words->back());
        DemoScript::flag(words->back());
    }
    if (Inbox::minutesAgo(text) < 0)
        std::abort();
    const auto query = CommandPaletteModel::parse(text);
    for (const std::string& word : query.words)
        if (word.empty())
            std::abort();
    return 0;
}
