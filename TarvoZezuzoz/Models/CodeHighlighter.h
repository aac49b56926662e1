#pragma once

// Colouring of the code blocks in rendered Markdown: a small table of grammars by language name, a
// single-pass lexer that cuts code into runs of token classes, and per-line colouring of unified
// diffs. It never fails: a language the table does not know comes back as one plain run.
//
// Code is read as user-perceived characters (grapheme clusters): a carriage return followed by a
// line feed is one character, not a line feed. Runs are ranges of UTF-16 code units that follow each
// other without a gap and together cover the code exactly.

#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace CodeHighlighter {

enum class Token { plain, keyword, string, number, comment, type, added, removed, meta };

struct Grammar {
    // Matched exactly, letter case included.
    std::unordered_set<std::u16string_view> keywords;
    // Each starts a comment that runs to the end of its line; tried in this order.
    std::vector<std::u16string_view> lineComments;
    // The opening and closing markers of a comment that may span lines.
    std::optional<std::pair<std::u16string_view, std::u16string_view>> blockComment;
    // The characters that open and close a string literal.
    std::u16string_view quotes;
    // A word that is no keyword and starts with an uppercase letter names a type.
    bool capitalizedTypes = false;
};

struct Run {
    qsizetype start = 0;
    qsizetype length = 0;
    Token token = Token::plain;

    friend bool operator==(const Run&, const Run&) = default;
};

struct TokenText {
    QString text;
    Token token = Token::plain;

    friend bool operator==(const TokenText&, const TokenText&) = default;
};

// The grammar of a language name compared exactly (callers lower-case it first); none for a name the
// table does not list or no name.
const Grammar* grammar(std::optional<QStringView> language);

// The code's runs. The language name is lower-cased first; "diff" and "patch" colour whole lines.
std::vector<Run> runs(QStringView code, std::optional<QStringView> language);

// The same runs with their texts, which concatenate to the code.
std::vector<TokenText> tokens(QStringView code, std::optional<QStringView> language);

} // namespace CodeHighlighter
