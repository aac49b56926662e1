#include <TarvoKit/Wire/CodingImpl.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <stdexcept>

namespace Wire {

void throw_exception_from_error(const CodingError& error, const boost::source_location&)
{
    throw std::runtime_error(error.message());
}

Result<boost::json::value> parseJSON(std::string_view text)
{
    boost::system::error_code ec;
    boost::json::value json = boost::json::parse(text, ec);
    if (ec)
        return CodingError{"", "invalid JSON: " + ec.message()};
    return json;
}

std::string serializeJSON(const boost::json::value& json)
{
    return boost::json::serialize(json);
}

namespace detail {

void Failure::prependKey(std::string_view key)
{
    path = path.empty() || path.front() == '[' ? std::string(key) + path : std::string(key) + "." + path;
}

void Failure::prependIndex(std::size_t index)
{
    const std::string segment = "[" + std::to_string(index) + "]";
    path = path.empty() || path.front() == '[' ? segment + path : segment + "." + path;
}

void fail(std::string problem)
{
    throw Failure{"", std::move(problem)};
}

void failWrongKind(std::string_view expected, const boost::json::value& found)
{
    fail("expected " + std::string(expected) + (found.is_null() ? ", found null" : ""));
}

} // namespace detail
} // namespace Wire

WIRE_CODING_INSTANTIATE(Wire::JSONValue)
