#pragma once

// Where everything of the diff files view sits, top to bottom: per file a header bar, then either a
// placeholder (a file without hunks) or per hunk its header bar and its rows, with blocks of cards
// (comment composer, draft notes, review threads) under the rows that carry them. Folded files show
// their header alone. Rows have one fixed height, so only files, hunks and card blocks are stored:
// a diff of any size lays out in time linear in its hunks and answers "what is at y" by bisection.
//
// Also the rules for a row's marks (picked, the "+" button) and for selecting rows by a gutter drag.

#include <TarvoZezuzoz/Models/Diff/LineSelection.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace DiffFilesLayout {

struct Metrics {
    double fileHeader = 34;
    double hunkHeader = 28;
    double row = 20;
    double placeholder = 100;
    // Empty space under each open file.
    double fileGap = 24;
    // Above, below and between the cards under one row.
    double cardSpacing = 8;
};

// What the layout needs of one file.
struct FileShape {
    // Rows per hunk; empty when the file has no hunks to show.
    std::vector<std::size_t> hunkRows;
    bool folded = false;
    // Heights of the cards under a row, in order, keyed by row. Rows past the file's last row put
    // their cards under the last row.
    std::map<std::size_t, std::vector<double>> cards;
};

struct Block {
    enum class Kind { fileHeader, placeholder, hunkHeader, rows, cards, gap };

    Kind kind = Kind::rows;
    std::size_t file = 0;
    // The hunk of a hunk header or of rows.
    std::size_t hunk = 0;
    // Rows [firstRow, endRow) for rows; the row carrying them for cards.
    std::size_t firstRow = 0;
    std::size_t endRow = 0;
    double top = 0;
    double height = 0;

    double bottom() const { return top + height; }
    friend bool operator==(const Block&, const Block&) = default;
};

// What is under a point: the block, and for rows the row.
struct Hit {
    Block::Kind kind = Block::Kind::rows;
    std::size_t file = 0;
    std::size_t hunk = 0;
    std::optional<std::size_t> row;

    friend bool operator==(const Hit&, const Hit&) = default;
};

class Layout {
public:
    Layout() = default;
    Layout(const std::vector<FileShape>& files, Metrics metrics = {});

    const std::vector<Block>& blocks() const { return m_blocks; }
    const Metrics& metrics() const { return m_metrics; }
    double height() const { return m_height; }
    std::size_t fileCount() const { return m_fileTops.size(); }

    // Top of a file's header; the end of the content for a file past the last.
    double fileTop(std::size_t file) const;
    // Top of a row of a file; none for a folded file or a row it lacks.
    std::optional<double> rowTop(std::size_t file, std::size_t row) const;
    // The card block under a row; none when the row carries no cards or its file is folded.
    const Block* cardsUnder(std::size_t file, std::size_t row) const;
    // The file whose section is at y (the first above it past the end, the first before the top).
    std::optional<std::size_t> fileAt(double y) const;
    // The block at y; none outside the content.
    std::optional<Hit> hit(double y) const;
    // The index of the first block that ends below y.
    std::size_t firstBlockBelow(double y) const;

private:
    void addFile(std::size_t index, const FileShape& file);
    void addRows(std::size_t file, std::size_t hunk, std::size_t first, std::size_t end,
                 const std::map<std::size_t, std::vector<double>>& cards);
    void add(Block block);

    Metrics m_metrics;
    std::vector<Block> m_blocks;
    std::vector<double> m_fileTops;
    std::vector<std::size_t> m_fileFirstBlocks;
    double m_height = 0;
};

// The row a card of `row` sits under in a file of `rowCount` rows; none when the file has no rows.
std::optional<std::size_t> cardRow(std::size_t row, std::size_t rowCount);

// The height of the block of cards with these heights, spacing above, below and between them.
double cardsHeight(const std::vector<double>& heights, double spacing);

// The row inside the selection of that path.
bool picked(const std::optional<LineSelection>& selection, const std::string& path, std::int64_t row);

struct PlusInputs {
    std::optional<LineSelection> selection;
    std::string path;
    std::optional<std::int64_t> hovered;
    bool readOnly = false;
    bool dragging = false;
    bool composing = false;
};

// The "+" button shows on the hovered row, and on the selection's bottom row while no composer is
// open; never while dragging or when nothing can be commented on.
bool showsPlus(const PlusInputs& inputs, std::int64_t row);

struct DragState {
    std::optional<LineSelection> selection;
    bool dragging = false;
    bool composing = false;

    friend bool operator==(const DragState&, const DragState&) = default;
};

// The pointer went down or moved with the button down over `row` (not yet held to the file) of the
// file `path` of `rowCount` rows: a new drag starts a one-row selection and closes the composer,
// with Shift held on the same file it moves the head; a drag under way moves the head of its own
// file's selection only.
DragState dragTo(DragState state, std::int64_t row, const std::string& path, std::size_t rowCount, bool shift);

// What a file listed without its hunks shows in their place. Signed in, a file without hunks has no
// text changes; the sample files may be listed collapsed and load their hunks when asked.
struct Collapsed {
    std::string text;
    bool offersLoad = false;
    // A spinner turns above the text while the hunks load.
    bool spins = false;

    friend bool operator==(const Collapsed&, const Collapsed&) = default;
};
Collapsed collapsed(std::int64_t changedLines, bool signedIn, bool loading);

} // namespace DiffFilesLayout
