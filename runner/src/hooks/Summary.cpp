#include "hooks/Summary.h"

#include "base/Text.h"
#include "base/TextSpace.h"
#include "hooks/Describe.h"
#include "hooks/Transcripts.h"

#include <boost/json/parse.hpp>
#include <fstream>

namespace json = boost::json;

namespace hooks {

namespace {

std::optional<std::string> read_tail(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    const std::streamoff window = static_cast<std::streamoff>(kSummaryWindow);
    const std::streamoff from = size > window ? size - window : 0;
    in.seekg(from);
    if (!in) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size - from), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return text::valid_utf8(bytes);
}

// The answer's text on one transcript line, or none when the line is no assistant line with text.
std::optional<std::string> text_of(std::string_view line) {
    boost::system::error_code failed;
    const json::value record = json::parse(line, failed);
    if (failed || string_at(record, "type") != "assistant") return std::nullopt;
    const auto* message = record.as_object().if_contains("message");
    const auto* message_object = message ? message->if_object() : nullptr;
    const auto* content = message_object ? message_object->if_contains("content") : nullptr;
    if (content == nullptr) return std::nullopt;
    if (content->is_string()) return std::string(content->get_string());
    if (!content->is_array()) return std::nullopt;
    std::string joined;
    bool first = true;
    for (const auto& part : content->get_array()) {
        if (string_at(part, "type") != "text") continue;
        const auto piece = string_at(part, "text");
        if (!piece) continue;
        if (!first) joined += '\n';
        joined.append(*piece);
        first = false;
    }
    return joined;
}

std::optional<std::string> finished(std::string_view found) {
    const std::string cut = truncate(found, 4000);
    if (cut.empty()) return std::nullopt;
    return cut;
}

}  // namespace

std::optional<std::string> last_answer(const std::filesystem::path& transcript) {
    const auto tail = read_tail(transcript);
    if (!tail) return std::nullopt;
    const auto lines = text::lines(*tail);
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        const auto found = text_of(*line);
        if (found && !text::is_blank(*found)) return *found;
    }
    return std::nullopt;
}

std::optional<std::string> summary(std::string_view agent, const json::value& payload) {
    if (agent == "codex") {
        const auto message = string_at(payload, "last-assistant-message");
        return message ? finished(*message) : std::nullopt;
    }
    if (agent != "claude") return std::nullopt;
    if (const auto message = string_at(payload, "last_assistant_message")) return finished(*message);
    const auto path = string_at(payload, "transcript_path");
    if (!path) return std::nullopt;
    const auto transcript = agent_transcript(*path);
    if (!transcript) return std::nullopt;
    const auto answer = last_answer(*transcript);
    return answer ? finished(*answer) : std::nullopt;
}

}  // namespace hooks
