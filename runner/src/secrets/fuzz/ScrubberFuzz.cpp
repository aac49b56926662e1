// Terminal output with known secret values cut at arbitrary points and paused at arbitrary points: no
// more than the shown prefix of a value may ever leave the scrubber. The filler text is drawn from
// characters no value holds, so any four characters of a value in the output are a leak.
#include "secrets/Scrubber.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kValues = {"QWERTYUIOP", "ZXCVBNM", "ASDFGHJKLASDF", "PQ"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    secrets::Scrubber scrubber;
    std::string chunk;
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        switch (b % 8) {
        case 0:  // a whole value goes into the stream
            chunk += kValues[(b / 8) % kValues.size()];
            break;
        case 1:  // the chunk ends here
            out += scrubber.feed(chunk, kValues);
            chunk.clear();
            break;
        case 2:  // the chunk ends and output pauses
            out += scrubber.feed(chunk, kValues);
            chunk.clear();
            out += scrubber.release_after_pause(kValues);
            break;
        default:
            chunk += static_cast<char>("abcdefghijklmnop0123456789 \r\n\x1b["[(b / 8) % 31]);
        }
    }
    out += scrubber.feed(chunk, kValues);
    out += scrubber.release_at_end(kValues);
    for (const auto& value : kValues)
        for (std::size_t at = 0; at + secrets::kShownPrefix + 1 <= value.size(); ++at)
            if (out.find(value.substr(at, secrets::kShownPrefix + 1)) != std::string::npos) std::abort();
    return 0;
}
