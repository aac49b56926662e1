// Whatever a local client sends on the hook socket: the request is read or refused, never crashes, and a
// hook event's payload is classified and described within the size limits the runner promises. A
// request the hook command writes reads back with the same payload.
#include "base/Text.h"
#include "hooks/Classify.h"
#include "hooks/Describe.h"
#include "hooks/Permission.h"
#include "hooks/Request.h"
#include "hooks/RunHook.h"

#include <boost/json/object.hpp>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace json = boost::json;

namespace {

std::size_t characters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

void check(bool holds) {
    if (!holds) std::abort();
}

void read_payload(std::string_view agent, json::value payload) {
    // Transcripts are files; the fuzzer looks at what the payload alone gives.
    if (auto* object = payload.if_object()) object->erase("transcript_path");
    const auto activity = hooks::classify(agent, payload);
    (void)hooks::native_hooks(agent, payload, activity);
    if (const auto described = hooks::describe_tool(payload)) check(characters(*described) <= 121);
    check(characters(hooks::describe_question(payload)) <= 161);
    if (const auto record = hooks::permission(payload)) {
        const auto& detail = record->at("detail");
        check(detail.is_null() || characters(detail.get_string()) <= 1201);
    }
    (void)hooks::pending_question(payload);
    const std::string session = "s";
    const auto written = hooks::read_request(hooks::hook_request(agent, payload, session));
    check(written.has_value());
    check(written->at("session") == "s");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = text::valid_utf8(bytes);
    std::vector<std::string> lines;
    for (const auto line : text::lines(text)) lines.emplace_back(line);
    check(!hooks::menu_options(lines).empty());

    const auto request = hooks::read_request(bytes);
    if (!request) return 0;
    if (hooks::request_kind(*request)) return 0;
    const auto* object = request->if_object();
    const auto* agent = object ? object->if_contains("agent") : nullptr;
    const auto* payload = object ? object->if_contains("payload") : nullptr;
    for (const auto* name : {"claude", "codex"}) {
        read_payload(agent && agent->is_string() ? std::string_view(agent->get_string()) : std::string_view(name),
                     payload ? *payload : json::value(nullptr));
    }
    return 0;
}
