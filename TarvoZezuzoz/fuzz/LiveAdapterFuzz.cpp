// The factory's records come from outside: whatever decodes as a task, an intake request, a machine
// or a risk policy must convert without crashing, and a goal colour text reads only as six hex digits.

#include <TarvoZezuzoz/Live/LiveAdapter.h>

#include <TarvoKit/Wire/Coding.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

const LiveAdapter::TimePoint now{std::chrono::milliseconds(1'797'508'800'000)};

const std::vector<Wire::Goal>& goals()
{
    static const std::vector<Wire::Goal> list = [] {
        Wire::Goal goal;
        goal.id = "g-checkout";
        goal.name = "Checkout";
        goal.repos = {"web", "api"};
        return std::vector{goal};
    }();
    return list;
}

const std::vector<Wire::Member>& members()
{
    static const std::vector<Wire::Member> list{Wire::Member{"mira", "Mira", {}, "admin", {}, {}, {}}};
    return list;
}

void convertRecords(std::string_view text)
{
    if (const auto task = Wire::decodeJSON<Wire::Task>(text)) {
        const ZezuzozTask converted = LiveAdapter::task(*task, goals(), members(), "mira", now);
        LiveAdapter::bringsGitHubLineComment(&*task, *task);
        LiveAdapter::usageAccounts({}, members(), {converted}, now);
    }
    if (const auto request = Wire::decodeJSON<Wire::IntakeRequest>(text))
        LiveAdapter::request(*request, goals(), members(), now);
    if (const auto machine = Wire::decodeJSON<Wire::Machine>(text))
        LiveAdapter::usageAccounts({*machine, *machine}, members(), {}, now);
    if (const auto policy = Wire::decodeJSON<Wire::RiskPolicy>(text)) {
        // Sending back what was read and reading it again changes nothing more.
        const RiskPolicy once = LiveAdapter::policy(LiveAdapter::wire(LiveAdapter::policy(*policy)));
        if (LiveAdapter::policy(LiveAdapter::wire(once)) != once)
            std::abort();
    }
}

bool isSixHexDigits(std::string_view text)
{
    while (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == '#')
        text.remove_suffix(1);
    return text.size() == 6 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    convertRecords(text);
    if (LiveAdapter::rgb(text).has_value() != isSixHexDigits(text))
        std::abort();
    return 0;
}
