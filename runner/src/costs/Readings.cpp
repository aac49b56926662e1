#include "costs/Readings.h"

#include "base/Paths.h"
#include "base/Text.h"
#include "costs/Rollout.h"
#include "usage/CodexFiles.h"
#include "usage/Json.h"
#include "usage/Windows.h"

#include <boost/json/parse.hpp>
#include <fstream>

namespace costs {

namespace json = usage::json;

namespace {

constexpr std::size_t kModelScan = 16 * 1024 * 1024;
constexpr std::size_t kBuffer = 8192;
constexpr std::string_view kUsageMarker = "\"total_token_usage\"";
constexpr std::string_view kTurnMarker = "\"turn_context\"";

std::optional<boost::json::value> parse(std::string_view line) {
    boost::system::error_code ec;
    auto value = boost::json::parse(line, ec);
    if (ec) return std::nullopt;
    return value;
}

std::optional<std::string> claude_model(const boost::json::value& payload) {
    const auto* id = json::at(payload, "/model/id");
    if (id != nullptr && id->is_string()) return id->get_string().empty() ? std::nullopt : std::optional<std::string>(id->get_string());
    return json::text(json::at(payload, "/model/display_name"));
}

// The token counts of a token-count line, with its time.
std::optional<Wire::SessionCost> token_counts(const boost::json::value& line, std::uint64_t now) {
    const auto* type = json::at(line, "/payload/type");
    const auto* usage = json::at(line, "/payload/info/total_token_usage");
    if (type == nullptr || *type != "token_count" || usage == nullptr) return std::nullopt;
    const auto count = [usage](std::string_view key) { return json::whole(json::member(*usage, key)).value_or(0); };
    const auto cached = count("cached_input_tokens");
    const auto input = count("input_tokens");
    Wire::SessionCost reading;
    reading.agent = "codex";
    reading.inputTokens = input > cached ? input - cached : 0;
    reading.outputTokens = count("output_tokens");
    reading.cacheReadTokens = cached;
    reading.cacheWriteTokens = count("cache_write_input_tokens");
    reading.observedAt = now;
    if (const auto* stamp = json::member(line, "timestamp"); stamp != nullptr && stamp->is_string())
        reading.observedAt = usage::parse_utc(stamp->get_string()).value_or(now);
    return reading;
}

std::optional<std::filesystem::path> rollout_of(Ledger& ledger, const protocol::SessionInfo& session) {
    if (auto known = ledger.rollout(session.id)) return known;
    auto found = find_rollout(usage::codex_sessions_dir(), paths::expand_home(session.cwd), session.started);
    if (found) ledger.set_rollout(session.id, *found);
    return found;
}

}  // namespace

std::optional<Wire::SessionCost> claude_reading(const boost::json::value& payload, std::uint64_t now) {
    const auto* session = json::member(payload, "session");
    if (session == nullptr || !session->is_string()) return std::nullopt;
    const auto id = wire::Uuid::parse(session->get_string());
    if (!id) return std::nullopt;
    auto cost = json::finite(json::at(payload, "/cost/total_cost_usd"));
    if (cost && *cost < 0) cost.reset();
    if (cost && *cost == 0) cost = 0.0;
    const auto input = json::whole(json::at(payload, "/context_window/total_input_tokens"));
    const auto output = json::whole(json::at(payload, "/context_window/total_output_tokens"));
    if (!cost && !input && !output) return std::nullopt;
    Wire::SessionCost reading;
    reading.session = id->text();
    reading.agent = "claude";
    reading.model = claude_model(payload);
    reading.costUsd = cost;
    reading.inputTokens = input.value_or(0);
    reading.outputTokens = output.value_or(0);
    reading.durationMs = json::whole(json::at(payload, "/cost/total_duration_ms"));
    reading.observedAt = now;
    return reading;
}

void observe_claude(Ledger& ledger, const boost::json::value& payload) {
    if (auto reading = claude_reading(payload, usage::now_ms())) ledger.keep(std::move(*reading));
}

std::optional<std::string> turn_model(const boost::json::value& line) {
    const auto* type = json::member(line, "type");
    if (type == nullptr || *type != "turn_context") return std::nullopt;
    return json::text(json::at(line, "/payload/model"));
}

std::optional<Wire::SessionCost> codex_totals(std::string_view tail, std::uint64_t now) {
    const auto lines = text::lines(tail);
    std::optional<Wire::SessionCost> totals;
    std::optional<std::string> model;
    for (auto line = lines.rbegin(); line != lines.rend() && !(totals && model); ++line) {
        const bool usage_line = !totals && line->find(kUsageMarker) != std::string_view::npos;
        const bool model_line = !model && line->find(kTurnMarker) != std::string_view::npos;
        if (!usage_line && !model_line) continue;
        const auto parsed = parse(*line);
        if (!parsed) continue;
        if (!model) model = turn_model(*parsed);
        if (!totals) totals = token_counts(*parsed, now);
    }
    if (totals) totals->model = std::move(model);
    return totals;
}

std::optional<std::string> first_model(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string line;
    std::size_t read = 0;
    char buffer[kBuffer];
    const auto check = [&line]() -> std::optional<std::string> {
        if (line.find(kTurnMarker) == std::string::npos) return std::nullopt;
        const auto parsed = parse(line);
        return parsed ? turn_model(*parsed) : std::nullopt;
    };
    while (read < kModelScan && in) {
        in.read(buffer, static_cast<std::streamsize>(std::min(kBuffer, kModelScan - read)));
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        read += got;
        for (std::size_t i = 0; i < got; ++i) {
            if (buffer[i] != '\n') {
                line.push_back(buffer[i]);
                continue;
            }
            if (auto model = check()) return model;
            line.clear();
        }
    }
    return check();
}

void scan_codex(Ledger& ledger, const protocol::SessionInfo& session) {
    const auto file = rollout_of(ledger, session);
    if (!file) return;
    const auto tail = usage::read_tail(*file, usage::kTail);
    if (!tail) return;
    auto totals = codex_totals(*tail, usage::now_ms());
    if (!totals) return;
    if (!totals->model) totals->model = first_model(*file);
    totals->session = session.id.text();
    ledger.keep(std::move(*totals));
}

std::optional<Wire::SessionCost> flush(Ledger& ledger, const protocol::SessionInfo& session) {
    if (session.agent == "codex") scan_codex(ledger, session);
    return ledger.take(session.id);
}

}  // namespace costs
