#pragma once
// What an agent asks the person when it stops: the permission it wants for a tool call, the questions it
// asks with their options, and the choices its on-screen menu offers.
#include <TarvoKit/Wire/Strict/SessionEvent.h>

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hooks {

// {"detail", "summary", "tool", "warning"} for a tool call that needs a person's yes; none for the calls
// shown as a question or a plan review.
std::optional<boost::json::value> permission(const boost::json::value& payload);
// {"questions": [...]} for claude's AskUserQuestion call.
std::optional<boost::json::value> pending_question(const boost::json::value& payload);
// The numbered options of the newest menu on the screen, and always a way to refuse.
std::vector<wire::PromptOption> menu_options(const std::vector<std::string>& lines);
// Whether the screen shows a menu that offers more than a way out.
bool shows_menu(const std::vector<std::string>& lines);
// Whether an agent's screen shows its own input prompt, waiting for typed words, and no menu: Claude Code's
// "> " line (also inside its box), Codex's "› " or "▌ " composer line. Never for another agent.
bool shows_input_prompt(std::string_view agent, const std::vector<std::string>& lines);

}  // namespace hooks
