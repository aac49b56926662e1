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

#include <QFont>
#include <QSet>
#include <QString>

#include <array>
#include <span>
#include <vector>

class QTextDocument;

struct MarkdownPreviewDecoration {
    enum class Kind { quoteBar, rule, codeBackground };
    Kind kind = Kind::rule;
    // The block a bar or rule goes with, or a code block's first and last line.
    int blockNumber = -1;
    int lastBlockNumber = -1;
    // A code block's language, shown at its top right.
    QString label;
    // The background's room above a code block's first line.
    double paddingAbove = 0;
};

struct MarkdownPreviewStyle {
    double baseSize = 13;
    Scheme scheme = Scheme::light;
    std::vector<Agent> people;
    QSet<QString> knownTasks;
    // Only https addresses and the app's own task links stay links; every other link is plain text.
    bool secureLinksOnly = false;
};

// The height groups of blocks are likely to take at a width once written and laid out, guessed from
// the lines their text fills in the preview's fonts: the room a stretch holds until it is laid out.
class MarkdownPreviewHeights {
public:
    explicit MarkdownPreviewHeights(const MarkdownPreviewStyle& style);

    double of(std::span<const std::vector<MarkdownBlock>> groups, double width) const;

private:
    // What the guess needs of a font, read once: Qt measures afresh at every call.
    struct Font {
        explicit Font(const QFont& font);
        // The lines `characters` fill at `room`.
        double lines(std::size_t characters, double room) const;
        double characterWidth;
        double lineHeight;
    };

    double block(const MarkdownBlock& block, double width) const;
    double text(std::size_t characters, double room, double extraPerLine = 0) const;
    double table(const MarkdownBlock::Table& table, double width) const;

    double m_baseSize;
    std::array<Font, 3> m_headings;
    Font m_body;
    Font m_cell;
    Font m_code;
};

namespace MarkdownPreviewDocument {

// Whether a link may stay live where only secure links are kept: an https address with a host, or
// one of the app's own task links.
bool isSecureLink(const QString& link);

// Appends the groups of blocks to the document, 10 pixels between groups and 4 between the list
// items of one group. Image and file blocks are not text and are skipped.
std::vector<MarkdownPreviewDecoration> write(QTextDocument& document,
    std::span<const std::vector<MarkdownBlock>> groups, const MarkdownPreviewStyle& style);

// The document's empty settings for a preview: no undo, no margin, the scheme's text colour.
void prepare(QTextDocument& document, const MarkdownPreviewStyle& style);

// The characters of a block's text: what a stretch of a long text is measured in.
std::size_t textSize(const MarkdownBlock& block);

} // namespace MarkdownPreviewDocument
