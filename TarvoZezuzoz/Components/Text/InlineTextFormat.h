#pragma once

// Styled inline runs written into a QTextDocument: each run becomes one character format laid over
// the block's own, with real anchors for links so that hover cards and clicks find them.

#include <TarvoZezuzoz/Models/InlineMarkdown.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QTextCharFormat>

class QTextCursor;

namespace InlineTextFormat {

// The format of one run over `base`, with colours of `scheme`.
QTextCharFormat of(const InlineRun& run, const QTextCharFormat& base, Scheme scheme);
// Inserts the text at the cursor, run by run.
void insert(QTextCursor& cursor, const InlineText& text, const QTextCharFormat& base, Scheme scheme);

} // namespace InlineTextFormat
