#pragma once

// The Markdown editor's toolbar commands: each puts its markup around or before the selected text
// (or a placeholder word when nothing is selected) and leaves the cursor after what it inserted.
// Nothing is ever unwrapped: a command adds markup, it never removes any.

#include <TarvoZezuzoz/Models/TextQuery.h>

#include <QString>

enum class MarkdownFormat { heading, bold, italic, code, link, bullet, numbered, task, quote, mention };

// The text with the command applied at `selection`; a selection that does not fit the text
// applies at the text's end.
TextInsertion applyMarkdownFormat(MarkdownFormat format, const QString& text, TextRange selection);
