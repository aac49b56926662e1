#pragma once

// The brief of a task made from an intake request: the requester's messages quoted, where the
// request came from with its tickets, and an empty list of what done means.

#include <TarvoKit/Wire/Intake.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace IntakeBrief {

// One message of a request's conversation.
struct Message {
    std::string author;
    std::string text;
    bool isBot = false;
};

// A ticket as its key and its title.
using Ticket = std::pair<std::string, std::string>;

// Every line of each human message is quoted, so a message cannot start a section of the brief;
// the one-line texts (authors, requester, source, tickets) have their line breaks turned into
// spaces for the same reason.
std::string compose(std::string_view requester, std::string_view source, const std::vector<Message>& thread,
                    const std::vector<Ticket>& tickets);
// The brief of a request; its source line is `sourceTitle` when given, else `sourceTitle(request)`.
std::string compose(const Wire::IntakeRequest& request, const std::optional<std::string>& sourceTitle = std::nullopt);
// Where the request came from, for "Requested by ... in ...": "Slack #channel", "Linear", "Jira" or
// "the API".
std::string sourceTitle(const Wire::IntakeRequest& request);

} // namespace IntakeBrief
