#pragma once

// Visual and file material attached to a task: mockups (terminal screens or web pages), Mermaid
// diagrams and files an agent shared.

#include <TarvoKit/Wire/Coding.h>
#include <TarvoKit/Wire/Enums.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Wire {

// One line of a terminal mockup.
struct MockLine {
    std::string text;
    // "command", "highlight", "dim", "error"; anything else is plain output.
    std::string style;
    // The number (from 1) of the mockup note this line illustrates.
    std::optional<std::uint32_t> callout;
};
BOOST_DESCRIBE_STRUCT(MockLine, (), (text, style, callout))

struct Mockup {
    std::string id;
    std::string title;
    // "terminal" draws `lines`; every other kind is a web page from `html` and `url`.
    std::string kind;
    std::optional<std::string> url;
    std::optional<std::string> html;
    std::vector<MockLine> lines;
    std::vector<std::string> notes;
    MockupStatus status = MockupStatus::proposed;
    std::uint32_t version = 0;
    // How closely the built result matches, from 0 to 1.
    std::optional<double> visualMatch;
    std::vector<std::string> differences;
};
BOOST_DESCRIBE_STRUCT(Mockup, (), (id, title, kind, url, html, lines, notes, status, version, visualMatch, differences))

struct Diagram {
    std::string id;
    std::string title;
    // Mermaid source.
    std::string source;
    std::vector<std::string> notes;
};
BOOST_DESCRIBE_STRUCT(Diagram, (), (id, title, source, notes))

struct Artifact {
    std::string id;
    std::string title;
    ArtifactKind kind = ArtifactKind::data;
    std::optional<std::string> summary;
    // The stored file's path on the factory; the content is downloaded with it.
    std::string file;
    std::string mime;
    std::uint64_t bytes = 0;
    // The agent that shared it.
    std::string by;
    std::uint64_t at = 0;
    std::uint32_t version = 0;
};
BOOST_DESCRIBE_STRUCT(Artifact, (), (id, title, kind, summary, file, mime, bytes, by, at, version))

} // namespace Wire

WIRE_DEFAULTS(Wire::Mockup, lines, notes, differences)
WIRE_DEFAULTS(Wire::Diagram, notes)

WIRE_CODING(Wire::MockLine)
WIRE_CODING(Wire::Mockup)
WIRE_CODING(Wire::Diagram)
WIRE_CODING(Wire::Artifact)
