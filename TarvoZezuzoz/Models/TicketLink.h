#pragma once

// A Linear or Jira ticket linked to a task or to a new-task draft.

#include <boost/json/value.hpp>

#include <optional>
#include <string>

struct TicketLink {
    enum class System { linear, jira };

    System system = System::linear;
    std::string key;
    std::string title;
    std::string status;
    int comments = 0;
    // The ticket is given to the agent as context.
    bool asContext = false;

    // Tickets are told apart by their system and key.
    std::string id() const;

    friend bool operator==(const TicketLink&, const TicketLink&) = default;
};

boost::json::value toJSON(const TicketLink& ticket);
// The system is written "linear" or "jira". None unless every key is present with the right type
// and the system is one of those (or, as earlier versions wrote it, "Linear" or "Jira").
std::optional<TicketLink> ticketLinkFromJSON(const boost::json::value& json);
