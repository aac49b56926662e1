#pragma once

// A diff row's code tokens drawn in the theme's syntax palette: every token, plain ones too, gets
// its foreground, so the row reads the same whatever colour the painter started with.

#include <TarvoZezuzoz/Models/Diff/SyntaxHighlighter.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QList>
#include <QTextLayout>

namespace SyntaxHighlighterColours {

ThemeColor colour(SyntaxHighlighter::Token token);

// Ranges over the line, one per token, each setting only the foreground in the scheme.
QList<QTextLayout::FormatRange> formatRanges(QStringView line, Scheme scheme);

} // namespace SyntaxHighlighterColours
