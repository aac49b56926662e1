// Links come from any web page or program on the desktop: reading one must never crash, and what it
// accepts must only ever carry ids of the safe alphabet.

#include <TarvoZezuzoz/Platform/DeepLinks.h>

#include <cstdint>
#include <cstdlib>
#include <variant>

namespace {

void checkId(const std::string& id)
{
    if (!DeepLinks::isValidId(id))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const DeepLinkReading reading = DeepLinks::read(text);
    if (reading.link.has_value() == !reading.error.isEmpty())
        std::abort();
    if (!reading.link)
        return 0;
    if (const auto* task = reading.link->get<ZezuzozLink::Task>())
        checkId(task->id);
    if (const auto* doc = reading.link->get<ZezuzozLink::Doc>())
        checkId(doc->id);
    if (const auto* session = reading.link->get<ZezuzozLink::Session>()) {
        checkId(session->machine);
        checkId(session->id);
    }
    return 0;
}
