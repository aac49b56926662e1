#pragma once
// Where session costs come from: claude pushes its totals through its status line; the totals of a codex
// session are read from the end of its session file.
#include "costs/Ledger.h"
#include "protocol/SessionInfo.h"

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace costs {


// A reading of claude's status-line payload ("session" is the runner's session id); nothing when the
// payload is not one.
std::optional<Wire::SessionCost> claude_reading(const boost::json::value& payload, std::uint64_t now);
void observe_claude(Ledger& ledger, const boost::json::value& payload);

// The model of a "turn_context" line of a codex session file.
std::optional<std::string> turn_model(const boost::json::value& line);
// The newest totals and model in the text of a codex session file's end; the model may be missing.
std::optional<Wire::SessionCost> codex_totals(std::string_view tail, std::uint64_t now);
// The model of the file's first "turn_context" line, over at most its first 16 MiB.
std::optional<std::string> first_model(const std::filesystem::path& file);
// Reads the codex session's file (found once, then remembered) into the ledger. Blocking.
void scan_codex(Ledger& ledger, const protocol::SessionInfo& session);
// The ending session's last totals (its codex file read once more first), forgotten by the ledger.
// Blocking.
std::optional<Wire::SessionCost> flush(Ledger& ledger, const protocol::SessionInfo& session);

}  // namespace costs
