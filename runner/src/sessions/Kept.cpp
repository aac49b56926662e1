#include "sessions/Kept.h"

#include "config/Config.h"
#include "secrets/Scrubber.h"

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/SessionEvents.h>

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
namespace json = boost::json;

namespace sessions {

namespace {

using Text = std::optional<std::string> protocol::AgentState::*;
using Tree = std::optional<json::value> protocol::AgentState::*;

// The activity's optional parts, each under its own key.
constexpr std::pair<std::string_view, Text> kTexts[] = {
    {"message", &protocol::AgentState::message},
    {"step", &protocol::AgentState::step},
    {"summary", &protocol::AgentState::summary},
};
constexpr std::pair<std::string_view, Tree> kTrees[] = {
    {"question", &protocol::AgentState::question},
    {"pending", &protocol::AgentState::pending},
};

json::object activity_tree(const protocol::AgentState& activity) {
    json::object out{{"state", activity.state}, {"at", activity.at}};
    for (const auto& [key, member] : kTexts)
        if (activity.*member) out[key] = *(activity.*member);
    for (const auto& [key, member] : kTrees)
        if (activity.*member) out[key] = *(activity.*member);
    return out;
}

std::optional<protocol::AgentState> read_activity(const json::value* tree) {
    const auto* object = tree ? tree->if_object() : nullptr;
    const auto* state = object ? object->if_contains("state") : nullptr;
    if (!state || !state->is_string()) return std::nullopt;
    protocol::AgentState activity;
    activity.state = std::string(state->as_string());
    if (const auto* at = object->if_contains("at"); at && at->is_number()) {
        boost::system::error_code unfit;
        const auto millis = at->to_number<std::uint64_t>(unfit);
        if (!unfit) activity.at = millis;
    }
    for (const auto& [key, member] : kTexts)
        if (const auto* found = object->if_contains(key); found && found->is_string())
            activity.*member = std::string(found->as_string());
    for (const auto& [key, member] : kTrees)
        if (const auto* found = object->if_contains(key)) activity.*member = *found;
    return activity;
}

}  // namespace

std::string kept_text(const Kept& kept) {
    json::object out;
    if (kept.activity) out["activity"] = activity_tree(*kept.activity);
    if (kept.transcript) out["transcript"] = kept.transcript->string();
    if (kept.prompt)
        if (auto prompt = Wire::encode(*kept.prompt)) out["prompt"] = std::move(*prompt);
    if (kept.started != 0) out["started"] = kept.started;
    if (kept.awaits_prompt) out["awaitsPrompt"] = true;
    return json::serialize(out);
}

std::optional<Kept> parse_kept(std::string_view text) {
    boost::system::error_code failed;
    const auto tree = json::parse(text, failed);
    if (failed || !tree.is_object()) return std::nullopt;
    const auto& object = tree.as_object();
    Kept kept;
    kept.activity = read_activity(object.if_contains("activity"));
    if (const auto* path = object.if_contains("transcript"); path && path->is_string() && !path->as_string().empty())
        kept.transcript = fs::path(std::string(path->as_string()));
    if (const auto* prompt = object.if_contains("prompt"))
        if (auto read = Wire::decode<wire::event::Prompt>(*prompt)) kept.prompt = std::move(*read);
    if (const auto* started = object.if_contains("started"); started && started->is_number()) {
        boost::system::error_code unfit;
        const auto millis = started->to_number<std::uint64_t>(unfit);
        if (!unfit) kept.started = millis;
    }
    if (const auto* awaits = object.if_contains("awaitsPrompt"); awaits && awaits->is_bool())
        kept.awaits_prompt = awaits->as_bool();
    return kept;
}

errors::Result<fs::path> kept_path(const wire::Uuid& id) {
    auto dir = config::dir();
    if (!dir) return dir.error();
    return *dir / "session-state" / (id.text() + ".json");
}

errors::Status save_kept(const wire::Uuid& id, const Kept& kept) {
    auto path = kept_path(id);
    if (!path) return path.error();
    if (kept.empty()) {
        remove_kept(id);
        return {};
    }
    const fs::path fresh = fs::path(*path).concat(".new");
    if (auto written = secrets::write_private(fresh, kept_text(kept)); !written) return written.error();
    if (std::rename(fresh.c_str(), path->c_str()) != 0)
        return errors::os_error(errno).context("writing " + path->string());
    return {};
}

std::optional<Kept> load_kept(const wire::Uuid& id) {
    auto path = kept_path(id);
    if (!path) return std::nullopt;
    std::ifstream file(*path, std::ios::binary);
    if (!file) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    return parse_kept(text);
}

void remove_kept(const wire::Uuid& id) {
    auto path = kept_path(id);
    if (!path) return;
    std::error_code ignored;
    fs::remove(*path, ignored);
}

void sweep_session_files(const fs::path& folder, const std::set<wire::Uuid>& live, std::string_view extension) {
    std::error_code failed;
    for (const auto& entry : fs::directory_iterator(folder, failed)) {
        const auto name = entry.path().filename().string();
        const auto id = wire::Uuid::parse(name.substr(0, name.find('.')));
        if (id && live.count(*id) && entry.path().extension() == extension) continue;
        std::error_code ignored;
        fs::remove(entry.path(), ignored);
    }
}

void sweep_kept(const std::set<wire::Uuid>& live) {
    if (auto any = kept_path(wire::Uuid::v4())) sweep_session_files(any->parent_path(), live, ".json");
}

}  // namespace sessions
