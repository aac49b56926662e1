#pragma once

// A request that reached the factory from a chat or ticket system before it became a task.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Models/ColorPair.h>
#include <TarvoZezuzoz/Models/TicketLink.h>

#include <TarvoKit/Wire/IntakeStatus.h>

#include <QUuid>

#include <optional>
#include <string>
#include <variant>
#include <vector>

struct IntakeSource {
    struct Slack {
        std::string channel;

        friend bool operator==(const Slack&, const Slack&) = default;
    };
    struct Linear {
        friend bool operator==(const Linear&, const Linear&) = default;
    };
    struct Jira {
        friend bool operator==(const Jira&, const Jira&) = default;
    };
    struct Api {
        friend bool operator==(const Api&, const Api&) = default;
    };

    std::variant<Slack, Linear, Jira, Api> kind = Api{};

    friend bool operator==(const IntakeSource&, const IntakeSource&) = default;
};

// One message of the request's thread.
struct ThreadMessage {
    QUuid id;
    Agent author;
    std::string text;
    // A ready-made age label.
    std::string when;
    bool isBot = false;
    // The chat or ticket the message was relayed from.
    std::optional<std::string> relayedFrom;
};

struct IntakeRequest {
    std::string id;
    IntakeSource source;
    Agent requester;
    std::string title;
    // A ready-made age label.
    std::string when;
    std::vector<ThreadMessage> thread;
    std::vector<TicketLink> tickets;
    IntakeStatus status = IntakeStatus::newRequest();
    // The name of the goal the factory suggests for it.
    std::string suggestedGoal;
    std::optional<std::string> relatedTask;
    // What the request still leaves open.
    std::vector<std::string> gaps;

    // For the kit's triage filters.
    IntakeStatus intakeStatus() const { return status; }
};

// A way requests reach the organisation, for the "How requests come in" panel.
struct IntakeIntegration {
    std::string name;
    std::string detail;
    // A system symbol.
    std::string icon;
    ColorPair color;
};
