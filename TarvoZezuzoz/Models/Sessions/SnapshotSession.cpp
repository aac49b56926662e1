#include <TarvoZezuzoz/Models/Sessions/SnapshotSession.h>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include <cstddef>

namespace SnapshotSession {

namespace {

constexpr const char* thinking =
    "The test fails on the empty case. The parser returns nil before it checks the header, so the fix belongs in "
    "parse(), not in the caller. I'll edit that and rerun the suite.";

boost::json::object thinkingEvent()
{
    return {{"type", "thinking"}, {"id", "think-1"}, {"session", session}, {"seq", 0},
            {"at", 0},            {"agent", agent},  {"text", thinking}};
}

// The fixture's objects in order; none unless the text is a JSON array of objects.
std::vector<boost::json::object> fixtureObjects(const std::optional<std::string>& fixture)
{
    if (!fixture)
        return {};
    const auto parsed = Wire::parseJSON(*fixture);
    if (!parsed || !parsed->is_array())
        return {};
    std::vector<boost::json::object> objects;
    for (const boost::json::value& item : parsed->as_array()) {
        if (!item.is_object())
            return {};
        objects.push_back(item.as_object());
    }
    return objects;
}

} // namespace

std::vector<Wire::SessionEvent> events(const std::optional<std::string>& fixture)
{
    std::vector<boost::json::object> objects = fixtureObjects(fixture);
    objects.insert(objects.begin() + (objects.empty() ? 0 : 1), thinkingEvent());
    std::vector<Wire::SessionEvent> events;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        objects[i]["seq"] = i + 1;
        auto event = Wire::decode<Wire::SessionEvent>(objects[i]);
        if (!event)
            return {};
        events.push_back(std::move(*event));
    }
    return events;
}

} // namespace SnapshotSession
