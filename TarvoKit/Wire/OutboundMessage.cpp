#include <TarvoKit/Wire/OutboundMessage.h>

#include <boost/json/value.hpp>

namespace Wire {

Result<std::string> outboundJSON(std::string_view kind, Result<boost::json::value> payload)
{
    if (!payload)
        return payload.error();
    boost::json::object message;
    message["type"] = boost::json::string(kind);
    if (const boost::json::object* fields = payload->if_object())
        for (const auto& member : *fields)
            if (member.key() != "type")
                message[member.key()] = member.value();
    return Result<std::string>(boost::system::in_place_value, serializeJSON(message));
}

} // namespace Wire
