#pragma once

// An app-side agent session as the person sees it: who drives it, and the lines of its transcript.

#include <TarvoZezuzoz/Models/Agent.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

// A person, or the agent itself. Whether the person is you goes by login (`isSameMember`), never by
// the name shown.
struct SessionDriver {
    // None while the agent drives.
    std::optional<Agent> person;

    static SessionDriver agent() { return {}; }
    static SessionDriver byPerson(Agent person) { return {std::move(person)}; }
    bool isAgent() const { return !person.has_value(); }

    friend bool operator==(const SessionDriver&, const SessionDriver&) = default;
};

// One line of a session's transcript.
struct TermLine {
    enum class Kind { banner, user, assistant, output, added, removed, system };

    struct Text {
        Kind kind = Kind::output;
        std::string text;
        friend bool operator==(const Text&, const Text&) = default;
    };
    // A tool the agent ran, and what it ran it on.
    struct Tool {
        std::string name;
        std::string detail;
        friend bool operator==(const Tool&, const Tool&) = default;
    };
    // A question to the person, with the answers offered.
    struct Question {
        std::string text;
        std::vector<std::string> options;
        friend bool operator==(const Question&, const Question&) = default;
    };

    std::variant<Text, Tool, Question> line;

    friend bool operator==(const TermLine&, const TermLine&) = default;
};
