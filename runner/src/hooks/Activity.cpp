#include "hooks/Activity.h"

#include "base/Overloaded.h"
#include "base/Text.h"

#include <boost/json/object.hpp>

namespace hooks {

namespace {

// A notification that only says the agent wants the person, without saying what for.
bool generic(std::string_view message) {
    while (message.ends_with('.')) message.remove_suffix(1);
    const auto lowered = text::lower(message);
    const std::string_view view(lowered);
    return view.ends_with("needs your permission") || view.ends_with("needs your attention");
}

bool blank(const std::string& text) { return text::trim(text).empty(); }

}  // namespace

ActivityUpdate update_of(const Activity& activity) {
    return std::visit(Overloaded{
                          [](const Working& a) { return ActivityUpdate{a.description, std::nullopt, "working"}; },
                          [](const Prompted& a) { return ActivityUpdate{std::nullopt, a.prompt, "working"}; },
                          [](const Waiting& a) { return ActivityUpdate{a.attention, std::nullopt, "waiting"}; },
                          [](const Done& a) { return ActivityUpdate{a.message, std::nullopt, "done"}; },
                      },
                      activity);
}

protocol::AgentState next_state(const std::optional<protocol::AgentState>& previous, const ActivityUpdate& update,
                                std::optional<std::string> summary, std::optional<boost::json::value> question,
                                std::optional<boost::json::value> pending, std::uint64_t at) {
    const bool waiting = update.state == "waiting";
    const bool was_working = previous && previous->state == "working";
    const bool was_waiting = previous && previous->state == "waiting";

    protocol::AgentState next;
    next.state = update.state;

    // A bare "still working" keeps saying what the agent works on, and a specific reason to wait (a
    // question, a plan to review) outlives a later notification that only asks for attention.
    const bool keep_working_message = update.state == "working" && !update.message && !update.prompt && was_working;
    const bool keep_waiting_message =
        waiting && was_waiting && previous->message && (!update.message || generic(*update.message));
    next.message = keep_working_message || keep_waiting_message ? previous->message : update.message;

    if (update.prompt) next.step = update.prompt;
    else if (previous) next.step = previous->step;

    if (summary && !blank(*summary)) next.summary = std::move(summary);
    else if (previous) next.summary = previous->summary;

    if (waiting) {
        if (question) {
            next.question = std::move(question);
        } else if (previous && previous->question) {
            next.question = previous->question;
        } else if (update.message && text::lower(*update.message).find("needs your permission") != std::string::npos &&
                   previous && previous->pending) {
            next.question = boost::json::value(boost::json::object{{"permission", *previous->pending}});
        }
    }

    if (waiting && !pending) {
        if (previous) next.pending = previous->pending;
    } else {
        next.pending = std::move(pending);
    }

    next.at = at;
    return next;
}

}  // namespace hooks
