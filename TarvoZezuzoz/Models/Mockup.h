#pragma once

// A UI mockup of a task: a sample screen, a terminal transcript or an HTML page, with its review
// status.

#include <optional>
#include <string>
#include <variant>
#include <vector>

struct TermMockLine {
    enum class Style { command, output, highlight, dim, error };

    std::string text;
    Style style = Style::output;
    std::optional<int> callout;

    friend bool operator==(const TermMockLine&, const TermMockLine&) = default;
};

struct Mockup {
    struct Screen {
        // The name of the sample screen drawn for it.
        std::string screen;
        std::string url;
        friend bool operator==(const Screen&, const Screen&) = default;
    };
    struct Terminal {
        std::vector<TermMockLine> lines;
        friend bool operator==(const Terminal&, const Terminal&) = default;
    };
    struct Html {
        std::string html;
        std::string url;
        friend bool operator==(const Html&, const Html&) = default;
    };
    using Kind = std::variant<Screen, Terminal, Html>;
    enum class Status { proposed, approved, changesRequested };

    std::string id;
    std::string title;
    Kind kind;
    std::vector<std::string> notes;
    Status status = Status::proposed;
    int version = 1;
    std::optional<double> match;
    std::vector<std::string> differences;

    friend bool operator==(const Mockup&, const Mockup&) = default;
};
