#include "hooks/Request.h"

#include <boost/json/parser.hpp>

namespace json = boost::json;

namespace hooks {

std::optional<json::value> read_request(std::string_view bytes) {
    const auto end = bytes.find('\n');
    const std::string_view line = end == std::string_view::npos ? bytes : bytes.substr(0, end);
    json::parse_options options;
    options.max_depth = 64;
    json::parser parser(json::storage_ptr(), options);
    boost::system::error_code failed;
    parser.write(line.data(), line.size(), failed);
    if (failed) return std::nullopt;
    return parser.release();
}

std::optional<RequestKind> request_kind(const json::value& request) {
    const auto* object = request.if_object();
    if (object == nullptr) return std::nullopt;
    for (const auto& kind : kRequestKinds)
        if (object->contains(kind.key)) return kind;
    return std::nullopt;
}

}  // namespace hooks
