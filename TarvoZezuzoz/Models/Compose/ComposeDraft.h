#pragma once

// The new-task draft being written. It is kept between launches as JSON, so an unsent draft
// survives a restart.

#include <TarvoZezuzoz/Models/TicketLink.h>

#include <QUuid>

#include <boost/system/result.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ComposeDraft {
    std::string title;
    // The brief, Markdown.
    std::string body;
    // The id of the goal the task will join.
    std::string goal = "goal-auth";
    // The agent and repository chosen for it; none until a choice is made.
    std::optional<std::string> agent;
    std::optional<std::string> repo;
    // The private note the draft was started from.
    std::optional<QUuid> fromNote;
    bool shareable = false;
    std::vector<TicketLink> tickets;
    std::optional<std::string> intakeID;
    // The goal was chosen rather than filled in as a default.
    bool goalChosen = false;

    // Nothing worth keeping: no title, no brief (white space aside) and no tickets.
    bool isEmpty() const;

    friend bool operator==(const ComposeDraft&, const ComposeDraft&) = default;
};

std::string encodedJSON(const ComposeDraft& draft);
// Fails as a whole, with a message naming the offending key, when the title or the brief is missing
// or any value has the wrong type; other missing keys take a new draft's values.
boost::system::result<ComposeDraft, std::string> composeDraftFromJSON(std::string_view text);
