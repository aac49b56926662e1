#pragma once

// Markdown split into a flat list of typed blocks, one line-based pass. Inline markup stays inside
// the block texts for the views to draw; nothing nests.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

enum class TableAlignment { leading, center, trailing };

class MarkdownBlock {
public:
    struct Heading {
        std::int64_t level = 1;
        std::string text;
        friend bool operator==(const Heading&, const Heading&) = default;
    };
    struct Task {
        bool checked = false;
        std::string text;
        friend bool operator==(const Task&, const Task&) = default;
    };
    struct Bullet {
        std::string text;
        friend bool operator==(const Bullet&, const Bullet&) = default;
    };
    struct Numbered {
        std::int64_t number = 0;
        std::string text;
        friend bool operator==(const Numbered&, const Numbered&) = default;
    };
    struct Quote {
        std::string text;
        friend bool operator==(const Quote&, const Quote&) = default;
    };
    struct Code {
        std::optional<std::string> language;
        std::vector<std::string> lines;
        friend bool operator==(const Code&, const Code&) = default;
    };
    struct Paragraph {
        std::string text;
        friend bool operator==(const Paragraph&, const Paragraph&) = default;
    };
    struct Image {
        std::string alt;
        std::string path;
        friend bool operator==(const Image&, const Image&) = default;
    };
    struct File {
        std::string name;
        std::string path;
        friend bool operator==(const File&, const File&) = default;
    };
    struct Table {
        std::vector<std::string> header;
        std::vector<TableAlignment> alignments;
        std::vector<std::vector<std::string>> rows;
        friend bool operator==(const Table&, const Table&) = default;
    };
    struct Rule {
        friend bool operator==(const Rule&, const Rule&) = default;
    };
    using Value = std::variant<Heading, Task, Bullet, Numbered, Quote, Code, Paragraph, Image, File, Table, Rule>;

    template <class Case>
        requires std::is_constructible_v<Value, Case>
    MarkdownBlock(Case value) : m_value(std::move(value)) {}

    // The blocks of a Markdown text in text order; never fails. Windows line endings read like
    // Unix ones.
    static std::vector<MarkdownBlock> parse(std::string_view text);
    // The cells of a pipe table row, or none when the line is no table row.
    static std::optional<std::vector<std::string>> tableCells(std::string_view line);
    // The column alignments of a table's delimiter row, or none when the line is no such row.
    static std::optional<std::vector<TableAlignment>> tableDelimiter(std::string_view line);

    const Value& value() const { return m_value; }
    template <class Case>
    const Case* get() const { return std::get_if<Case>(&m_value); }

    friend bool operator==(const MarkdownBlock&, const MarkdownBlock&) = default;

private:
    Value m_value;
};
