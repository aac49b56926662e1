#pragma once

// Colouring of one line of a diff's code: a single pass over the line's user-perceived characters
// with a fixed vocabulary of TypeScript words and a few markup rules. It knows nothing of the file's
// language, of comments, or of other lines, so any row can be coloured on its own, in any order.
// It never fails: every character lands in exactly one token.

#include <QString>
#include <QStringView>

#include <vector>

namespace SyntaxHighlighter {

enum class Token { plain, keyword, string, type, function, tag, attribute, number, punctuation };

// A range of UTF-16 code units of the line; tokens follow each other without a gap, begin and end on
// whole characters and together cover the line exactly.
struct Run {
    qsizetype start = 0;
    qsizetype length = 0;
    Token token = Token::plain;

    friend bool operator==(const Run&, const Run&) = default;
};

// The line's tokens in order; none for an empty line.
std::vector<Run> highlight(QStringView line);

} // namespace SyntaxHighlighter
