#include <TarvoZezuzoz/Models/Compose/ComposeDraft.h>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <QString>

#include <algorithm>

namespace {

using Read = boost::system::result<ComposeDraft, std::string>;

Read failure(const std::string& problem)
{
    return Read(boost::system::in_place_error, "reading the unsent draft: " + problem);
}

bool isBlank(const std::string& text)
{
    return std::ranges::all_of(text, [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'
                                                      || c == '\v' || c == '\f'; });
}

std::string uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper().toStdString();
}

// Reads one key of the draft object; a missing key or one of the wrong type leaves `problem` set.
class DraftReader {
public:
    explicit DraftReader(const boost::json::object& object) : m_object(object) {}

    // A missing key is a fault only where `required`; otherwise it reads as `fallback`.
    std::string text(const char* key, bool required, std::string fallback = {})
    {
        const auto* json = find(key, required);
        if (json && !json->is_string())
            fail(key, "is not a text");
        return json && json->is_string() ? std::string(json->get_string()) : std::move(fallback);
    }
    bool flag(const char* key, bool fallback)
    {
        const auto* json = find(key, false);
        if (!json)
            return fallback;
        if (!json->is_bool())
            fail(key, "is not true or false");
        return json->is_bool() && json->get_bool();
    }
    std::optional<std::string> optionalText(const char* key)
    {
        const auto* json = find(key, false);
        if (!json)
            return std::nullopt;
        if (!json->is_string()) {
            fail(key, "is not a text");
            return std::nullopt;
        }
        return std::string(json->get_string());
    }
    std::optional<QUuid> optionalUuid(const char* key)
    {
        const auto text = optionalText(key);
        if (!text)
            return std::nullopt;
        const auto id = QUuid::fromString(QString::fromStdString(*text));
        if (id.isNull())
            fail(key, "is not a UUID");
        return id;
    }
    std::vector<TicketLink> tickets(const char* key)
    {
        const auto* json = find(key, false);
        if (json && !json->is_array())
            fail(key, "is not a list");
        std::vector<TicketLink> result;
        if (!json || !json->is_array())
            return result;
        const auto& array = json->get_array();
        for (std::size_t i = 0; i < array.size(); ++i) {
            auto ticket = ticketLinkFromJSON(array[i]);
            if (!ticket) {
                fail(std::string(key) + "[" + std::to_string(i) + "]", "is not a ticket link");
                return {};
            }
            result.push_back(std::move(*ticket));
        }
        return result;
    }

    const std::optional<std::string>& problem() const { return m_problem; }

private:
    const boost::json::value* find(const char* key, bool required)
    {
        const auto* json = m_object.if_contains(key);
        if (!json && required)
            fail(key, "is missing");
        return json;
    }
    void fail(const std::string& key, const char* what)
    {
        if (!m_problem)
            m_problem = key + " " + what;
    }

    const boost::json::object& m_object;
    std::optional<std::string> m_problem;
};

} // namespace

bool ComposeDraft::isEmpty() const
{
    return isBlank(title) && isBlank(body) && tickets.empty();
}

std::string encodedJSON(const ComposeDraft& draft)
{
    boost::json::array tickets;
    for (const auto& ticket : draft.tickets)
        tickets.push_back(toJSON(ticket));
    boost::json::object object{{"title", draft.title}, {"body", draft.body}, {"goal", draft.goal},
        {"shareable", draft.shareable}, {"tickets", std::move(tickets)}, {"goalChosen", draft.goalChosen}};
    if (draft.agent)
        object["agent"] = *draft.agent;
    if (draft.repo)
        object["repo"] = *draft.repo;
    if (draft.fromNote)
        object["fromNote"] = uuidText(*draft.fromNote);
    if (draft.intakeID)
        object["intakeID"] = *draft.intakeID;
    return boost::json::serialize(object);
}

Read composeDraftFromJSON(std::string_view text)
{
    boost::system::error_code error;
    const auto json = boost::json::parse(text, error);
    if (error)
        return failure(error.message());
    const auto* object = json.if_object();
    if (!object)
        return failure("not a JSON object");
    // The title and the brief are the draft; every other key came and may go between versions of
    // the app, so a draft written without one keeps the new draft's value for it.
    const ComposeDraft fresh;
    DraftReader reader(*object);
    ComposeDraft draft{
        .title = reader.text("title", true),
        .body = reader.text("body", true),
        .goal = reader.text("goal", false, fresh.goal),
        .agent = reader.optionalText("agent"),
        .repo = reader.optionalText("repo"),
        .fromNote = reader.optionalUuid("fromNote"),
        .shareable = reader.flag("shareable", fresh.shareable),
        .tickets = reader.tickets("tickets"),
        .intakeID = reader.optionalText("intakeID"),
        .goalChosen = reader.flag("goalChosen", fresh.goalChosen),
    };
    if (reader.problem())
        return failure(*reader.problem());
    return draft;
}
