#pragma once
// What an agent asks the person when it stops: the permission it wants for a tool call, the questions it
// asks with their options, and the choices its on-screen menu offers.
#include <TarvoKit/Wire/Strict/SessionEvent.h>

#include <boost/json/value.hpp>
#include <optional>
#include <string>
#include <vector>

namespace hooks {

// {"detail", "summary", "tool", "warning"} for a tool call that needs a person's yes; none for the calls
// shown as a question or a plan review.
std::optional<boost::json::value> permission(const boost::json::value& payload);
// {"questions": [...]} for claude's AskUserQuestion call.
std::optional<boost::json::value> pending_question(const boost::json::value& payload);
// The numbered options of the newest menu on the screen, and always a way to refuse.
std::vector<wire::PromptOption> menu_options(const std::vector<std::string>& lines);

}  // namespace hooks
