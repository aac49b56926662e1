// Any bytes an agent pipes to the status line, read as it reads them: the observation handed to the
// runner is one line of JSON that reads back, and the line drawn is one line whatever names it carries.
#include "cli/Statusline.h"

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    boost::system::error_code ec;
    const boost::json::value read = boost::json::parse(input, ec);
    if (ec) return 0;
    const std::string said = statusline::observation(read, "session-1");
    if (said.empty() || said.back() != '\n' || said.find('\n') != said.size() - 1) std::abort();
    boost::json::parse(said, ec);
    if (ec) std::abort();
    constexpr std::uint64_t now = 1'767'225'600'000;
    for (const auto& window : statusline::windows(read))
        if (window.label.empty()) std::abort();
    const std::string drawn = statusline::line(read, now);
    if (drawn.find_first_of("\r\n") != std::string::npos) std::abort();
    // The model's name alone: no control character of it reaches the terminal.
    if (const auto* model = read.is_object() ? read.as_object().if_contains("model") : nullptr) {
        const std::string name = statusline::line(boost::json::object{{"model", *model}}, now);
        for (std::size_t i = 0; i < name.size(); ++i) {
            const auto c = static_cast<unsigned char>(name[i]);
            const auto next = i + 1 < name.size() ? static_cast<unsigned char>(name[i + 1]) : 0;
            if (c < 0x20 || c == 0x7f || (c == 0xc2 && next >= 0x80 && next < 0xa0)) std::abort();
        }
    }
    if (statusline::append("theirs\n", drawn).find("theirs") != 0) std::abort();
    return 0;
}
