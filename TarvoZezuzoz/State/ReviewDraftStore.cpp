#include <TarvoZezuzoz/State/ReviewDraftStore.h>

#include <boost/json.hpp>

namespace ReviewDraftStore {

namespace {

constexpr std::string_view prefix = "reviewDrafts.";

boost::json::object storedTasks(std::string_view factoryKey, const DefaultsStore& defaults)
{
    const std::optional<std::string> text = defaults.data(key(factoryKey));
    if (!text)
        return {};
    boost::system::error_code error;
    boost::json::value parsed = boost::json::parse(*text, error);
    if (error || !parsed.is_object())
        return {};
    return std::move(parsed.as_object());
}

std::optional<DraftNote> noteFrom(const boost::json::value& value)
{
    const auto* entry = value.if_object();
    if (!entry)
        return std::nullopt;
    const auto* id = entry->if_contains("id");
    const auto* note = entry->if_contains("note");
    if (!id || !id->is_string() || !note)
        return std::nullopt;
    const QUuid uuid(QString::fromStdString(std::string(id->as_string())));
    auto decoded = Wire::decodeJSON<Wire::ReviewNote>(boost::json::serialize(*note));
    if (uuid.isNull() || !decoded)
        return std::nullopt;
    return DraftNote{uuid, std::move(*decoded)};
}

boost::json::value noteValue(const DraftNote& note)
{
    boost::json::object entry;
    entry["id"] = note.id.toString(QUuid::WithoutBraces).toStdString();
    const auto encoded = Wire::encodeJSON(note.note);
    entry["note"] = encoded ? boost::json::parse(*encoded) : boost::json::value();
    return entry;
}

} // namespace

std::string key(std::string_view factoryKey)
{
    std::string text(prefix);
    text += factoryKey;
    return text;
}

std::optional<Stored> load(std::string_view factoryKey, const std::string& taskID, const DefaultsStore& defaults)
{
    const boost::json::object tasks = storedTasks(factoryKey, defaults);
    const auto* entry = tasks.if_contains(taskID);
    if (!entry || !entry->is_object())
        return std::nullopt;
    Stored stored;
    if (const auto* summary = entry->as_object().if_contains("summary"); summary && summary->is_string())
        stored.summary = std::string(summary->as_string());
    if (const auto* notes = entry->as_object().if_contains("notes"); notes && notes->is_array())
        for (const auto& each : notes->as_array())
            if (auto note = noteFrom(each))
                stored.notes.push_back(std::move(*note));
    if (stored.notes.empty() && stored.summary.empty())
        return std::nullopt;
    return stored;
}

void store(std::string_view factoryKey, const std::string& taskID, const Stored& draft, DefaultsStore& defaults)
{
    boost::json::object tasks = storedTasks(factoryKey, defaults);
    if (draft.notes.empty() && draft.summary.empty()) {
        tasks.erase(taskID);
    } else {
        boost::json::array notes;
        for (const auto& note : draft.notes)
            notes.push_back(noteValue(note));
        tasks[taskID] = boost::json::object{{"notes", std::move(notes)}, {"summary", draft.summary}};
    }
    if (tasks.empty())
        return defaults.removeObject(key(factoryKey));
    defaults.setData(key(factoryKey), boost::json::serialize(tasks));
}

} // namespace ReviewDraftStore
