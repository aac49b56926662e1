#pragma once

// The code highlighter's runs drawn in the theme: each token's foreground colour as a light and dark
// pair, and the runs as character formats over the code. Plain runs set no colour, so they keep the
// colour of the text around them (the caller's plain syntax colour).

#include <TarvoZezuzoz/Models/CodeHighlighter.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QList>
#include <QTextLayout>

#include <optional>

class QTextCursor;
class QTextCharFormat;

namespace CodeHighlighting {

// The token's colour; none for plain text.
std::optional<ThemeColor> colour(CodeHighlighter::Token token);

// A format that sets only the token's foreground in the scheme.
QTextCharFormat format(CodeHighlighter::Token token, Scheme scheme);

// The coloured runs of the code as ranges over it; plain runs are left out.
QList<QTextLayout::FormatRange> formatRanges(QStringView code, std::optional<QStringView> language, Scheme scheme);

// Writes the code at the cursor, each run in the cursor's own format with its token's colour on top.
void insertHighlighted(QTextCursor& cursor, const QString& code, std::optional<QStringView> language, Scheme scheme);

} // namespace CodeHighlighting
