#pragma once

// The text of a preview written into one QTextDocument: headings, list items, quotes, paragraphs,
// code blocks and tables, each block's inline text styled with mentions and task links. The document
// is written once per change of the source, the known tasks or the scheme and then laid out by Qt,
// which keeps the layout until the width changes; painting never rebuilds it. What the document
// cannot draw itself (quote bars, rules, the rounded code background and its language label) is
// returned as decorations that the view paints from the laid-out positions.

#include <TarvoKit/Client/MarkdownBlock.h>
#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QSet>
#include <QString>

#include <span>
#include <vector>

class QTextDocument;
class QTextFrame;

struct MarkdownPreviewDecoration {
    enum class Kind { quoteBar, rule, codeBackground };
    Kind kind = Kind::rule;
    // The block a bar or rule goes with, or the frame that holds a code block.
    int blockNumber = -1;
    QTextFrame* frame = nullptr;
    // A code block's language, shown at its top right.
    QString label;
    // The space above a code block's background, inside the frame's top margin.
    double spaceAbove = 0;
};

struct MarkdownPreviewStyle {
    double baseSize = 13;
    Scheme scheme = Scheme::light;
    std::vector<Agent> people;
    QSet<QString> knownTasks;
};

namespace MarkdownPreviewDocument {

// Appends the groups of blocks to the document, 10 pixels between groups and 4 between the list
// items of one group. Image and file blocks are not text and are skipped.
std::vector<MarkdownPreviewDecoration> write(QTextDocument& document,
    std::span<const std::vector<MarkdownBlock>> groups, const MarkdownPreviewStyle& style);

// The document's empty settings for a preview: no undo, no margin, the scheme's text colour.
void prepare(QTextDocument& document, const MarkdownPreviewStyle& style);

} // namespace MarkdownPreviewDocument
