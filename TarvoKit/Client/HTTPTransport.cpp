#include <TarvoKit/Client/HTTPTransport.h>

#include <boost/throw_exception.hpp>

#include <stdexcept>

std::optional<std::string> HTTPRequest::header(std::string_view name) const
{
    auto lower = [](std::string_view text) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return out;
    };
    for (const auto& [key, value] : headers)
        if (lower(key) == lower(name))
            return value;
    return std::nullopt;
}

void throw_exception_from_error(const TransportError& error, const boost::source_location& location)
{
    boost::throw_exception(std::runtime_error(error.description), location);
}
