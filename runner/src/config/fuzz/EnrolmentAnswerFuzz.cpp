// Any bytes read as the factory's answer to an enrolment: refused with a message, or an id the runner
// accepts and a token, both of which the settings file then keeps and reads back unchanged.
#include "config/Config.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto read = config::read_enrolment("https://factory.example", input);
    if (!read) {
        if (read.error().message().empty()) std::abort();
        return 0;
    }
    if (read->base != "https://factory.example" || read->token.empty() || !config::valid_runner_id(read->runnerId))
        std::abort();
    const config::Config settings{read->base, read->runnerId, read->token, false, {}, {}};
    const auto again = config::Config::parse(settings.to_text());
    if (!again || !(*again == settings)) std::abort();
    return 0;
}
