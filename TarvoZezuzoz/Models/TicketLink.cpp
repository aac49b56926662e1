#include <TarvoZezuzoz/Models/TicketLink.h>

#include <boost/json/object.hpp>

#include <limits>

namespace {

const char* systemText(TicketLink::System system)
{
    return system == TicketLink::System::linear ? "linear" : "jira";
}

// Drafts kept by earlier versions name the system capitalised; they are still read, so an unsent
// draft survives the update.
std::optional<TicketLink::System> systemFromText(const boost::json::value* json)
{
    if (!json || !json->is_string())
        return std::nullopt;
    const boost::json::string& text = json->get_string();
    if (text == "linear" || text == "Linear")
        return TicketLink::System::linear;
    if (text == "jira" || text == "Jira")
        return TicketLink::System::jira;
    return std::nullopt;
}

std::optional<std::string> textAt(const boost::json::object& object, const char* key)
{
    const auto* json = object.if_contains(key);
    if (!json || !json->is_string())
        return std::nullopt;
    return std::string(json->get_string());
}

std::optional<int> countAt(const boost::json::object& object, const char* key)
{
    const auto* json = object.if_contains(key);
    if (!json || !json->is_int64())
        return std::nullopt;
    const auto count = json->get_int64();
    if (count < std::numeric_limits<int>::min() || count > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(count);
}

std::optional<bool> flagAt(const boost::json::object& object, const char* key)
{
    const auto* json = object.if_contains(key);
    if (!json || !json->is_bool())
        return std::nullopt;
    return json->get_bool();
}

} // namespace

std::string TicketLink::id() const
{
    return std::string(systemText(system)) + ":" + key;
}

boost::json::value toJSON(const TicketLink& ticket)
{
    return boost::json::object{{"system", systemText(ticket.system)}, {"key", ticket.key}, {"title", ticket.title},
        {"status", ticket.status}, {"comments", ticket.comments}, {"asContext", ticket.asContext}};
}

std::optional<TicketLink> ticketLinkFromJSON(const boost::json::value& json)
{
    const auto* object = json.if_object();
    if (!object)
        return std::nullopt;
    const auto system = systemFromText(object->if_contains("system"));
    auto key = textAt(*object, "key");
    auto title = textAt(*object, "title");
    auto status = textAt(*object, "status");
    const auto comments = countAt(*object, "comments");
    const auto asContext = flagAt(*object, "asContext");
    if (!system || !key || !title || !status || !comments || !asContext)
        return std::nullopt;
    return TicketLink{*system, std::move(*key), std::move(*title), std::move(*status), *comments, *asContext};
}
