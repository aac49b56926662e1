// Any first bytes and file name (the input's first line is the name), also cut short: the kind and type
// read are always one of the pairs the runner sends, and an SVG only when its bytes say so.
#include "media/Media.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t feed = input.find('\n');
    const std::string_view name = input.substr(0, feed);
    const std::string_view sample = feed == std::string_view::npos ? std::string_view() : input.substr(feed + 1);
    static const std::set<std::pair<std::string, std::string>> known{
        {"image", "image/png"},   {"image", "image/jpeg"},        {"image", "image/gif"},
        {"image", "image/webp"},  {"audio", "audio/wav"},         {"video", "video/mp4"},
        {"audio", "audio/mp4"},   {"image", "image/avif"},        {"video", "video/quicktime"},
        {"video", "video/webm"},  {"pdf", "application/pdf"},     {"audio", "audio/ogg"},
        {"audio", "audio/flac"},  {"audio", "audio/mpeg"},        {"audio", "audio/aac"},
        {"other", "application/octet-stream"}, {"image", "image/svg+xml"}, {"text", "text/plain"}};
    const std::filesystem::path path = std::filesystem::path("/home/u") / std::string(name);
    const auto sniffed = media::sniff(path, sample);
    if (!known.contains(sniffed)) std::abort();
    if (sniffed.first == "image" && sniffed.second == "image/svg+xml" && !media::looks_like_svg(sample)) std::abort();
    (void)media::sniff(std::filesystem::path(std::string(name)), sample.substr(0, sample.size() / 2));
    return 0;
}
