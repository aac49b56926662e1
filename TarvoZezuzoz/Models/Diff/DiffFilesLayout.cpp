#include <TarvoZezuzoz/Models/Diff/DiffFilesLayout.h>

#include <algorithm>
#include <cmath>

namespace DiffFilesLayout {
namespace {

std::size_t totalRows(const FileShape& file)
{
    std::size_t total = 0;
    for (const std::size_t rows : file.hunkRows)
        total += rows;
    return total;
}

// The cards of the file keyed by the row they sit under, rows past the end moved to the last row.
std::map<std::size_t, std::vector<double>> heldCards(const FileShape& file, std::size_t rowCount)
{
    std::map<std::size_t, std::vector<double>> held;
    for (const auto& [row, heights] : file.cards) {
        const std::optional<std::size_t> under = cardRow(row, rowCount);
        if (!under)
            continue;
        std::vector<double>& list = held[*under];
        list.insert(list.end(), heights.begin(), heights.end());
    }
    return held;
}

} // namespace

std::optional<std::size_t> cardRow(std::size_t row, std::size_t rowCount)
{
    if (rowCount == 0)
        return std::nullopt;
    return std::min(row, rowCount - 1);
}

double cardsHeight(const std::vector<double>& heights, double spacing)
{
    if (heights.empty())
        return 0;
    double total = spacing * double(heights.size() + 1);
    for (const double height : heights)
        total += std::max(0.0, height);
    return total;
}

Layout::Layout(const std::vector<FileShape>& files, Metrics metrics)
    : m_metrics(metrics)
{
    m_fileTops.reserve(files.size());
    m_fileFirstBlocks.reserve(files.size());
    for (std::size_t index = 0; index < files.size(); ++index)
        addFile(index, files[index]);
}

void Layout::add(Block block)
{
    block.top = m_height;
    m_height += block.height;
    m_blocks.push_back(block);
}

void Layout::addFile(std::size_t index, const FileShape& file)
{
    m_fileTops.push_back(m_height);
    m_fileFirstBlocks.push_back(m_blocks.size());
    add(Block{Block::Kind::fileHeader, index, 0, 0, 0, 0, m_metrics.fileHeader});
    if (file.folded)
        return;
    if (file.hunkRows.empty()) {
        add(Block{Block::Kind::placeholder, index, 0, 0, 0, 0, m_metrics.placeholder});
        return;
    }
    const std::map<std::size_t, std::vector<double>> cards = heldCards(file, totalRows(file));
    std::size_t start = 0;
    for (std::size_t hunk = 0; hunk < file.hunkRows.size(); ++hunk) {
        add(Block{Block::Kind::hunkHeader, index, hunk, start, start, 0, m_metrics.hunkHeader});
        addRows(index, hunk, start, start + file.hunkRows[hunk], cards);
        start += file.hunkRows[hunk];
    }
    add(Block{Block::Kind::gap, index, 0, 0, 0, 0, m_metrics.fileGap});
}

void Layout::addRows(std::size_t file, std::size_t hunk, std::size_t first, std::size_t end,
                     const std::map<std::size_t, std::vector<double>>& cards)
{
    auto card = cards.lower_bound(first);
    while (first < end) {
        const bool cardInside = card != cards.end() && card->first < end;
        const std::size_t runEnd = cardInside ? card->first + 1 : end;
        add(Block{Block::Kind::rows, file, hunk, first, runEnd, 0, double(runEnd - first) * m_metrics.row});
        if (cardInside) {
            add(Block{Block::Kind::cards, file, hunk, card->first, card->first + 1, 0,
                      cardsHeight(card->second, m_metrics.cardSpacing)});
            ++card;
        }
        first = runEnd;
    }
}

double Layout::fileTop(std::size_t file) const
{
    return file < m_fileTops.size() ? m_fileTops[file] : m_height;
}

std::optional<double> Layout::rowTop(std::size_t file, std::size_t row) const
{
    if (file >= m_fileTops.size())
        return std::nullopt;
    const std::size_t end = file + 1 < m_fileFirstBlocks.size() ? m_fileFirstBlocks[file + 1] : m_blocks.size();
    for (std::size_t index = m_fileFirstBlocks[file]; index < end; ++index) {
        const Block& block = m_blocks[index];
        if (block.kind == Block::Kind::rows && row >= block.firstRow && row < block.endRow)
            return block.top + double(row - block.firstRow) * m_metrics.row;
    }
    return std::nullopt;
}

const Block* Layout::cardsUnder(std::size_t file, std::size_t row) const
{
    if (file >= m_fileTops.size())
        return nullptr;
    const std::size_t end = file + 1 < m_fileFirstBlocks.size() ? m_fileFirstBlocks[file + 1] : m_blocks.size();
    for (std::size_t index = m_fileFirstBlocks[file]; index < end; ++index) {
        const Block& block = m_blocks[index];
        if (block.kind == Block::Kind::cards && block.firstRow == row)
            return &block;
    }
    return nullptr;
}

std::optional<std::size_t> Layout::fileAt(double y) const
{
    if (m_fileTops.empty())
        return std::nullopt;
    const auto after = std::upper_bound(m_fileTops.begin(), m_fileTops.end(), y);
    if (after == m_fileTops.begin())
        return 0;
    return std::size_t(after - m_fileTops.begin()) - 1;
}

std::size_t Layout::firstBlockBelow(double y) const
{
    const auto found = std::upper_bound(m_blocks.begin(), m_blocks.end(), y,
                                        [](double value, const Block& block) { return value < block.bottom(); });
    return std::size_t(found - m_blocks.begin());
}

std::optional<Hit> Layout::hit(double y) const
{
    if (y < 0)
        return std::nullopt;
    const std::size_t index = firstBlockBelow(y);
    if (index >= m_blocks.size())
        return std::nullopt;
    const Block& block = m_blocks[index];
    Hit found{block.kind, block.file, block.hunk, std::nullopt};
    if (block.kind == Block::Kind::rows) {
        const auto offset = std::size_t(std::floor((y - block.top) / m_metrics.row));
        found.row = std::min(block.firstRow + offset, block.endRow - 1);
    }
    return found;
}

bool picked(const std::optional<LineSelection>& selection, const std::string& path, std::int64_t row)
{
    if (!selection || selection->path != path)
        return false;
    const LineSelection::Rows rows = selection->rows();
    return rows.first <= row && row <= rows.last;
}

bool showsPlus(const PlusInputs& inputs, std::int64_t row)
{
    if (inputs.readOnly || inputs.dragging)
        return false;
    if (inputs.hovered == row)
        return true;
    const bool ownSelection = inputs.selection && inputs.selection->path == inputs.path;
    return ownSelection && !inputs.composing && inputs.selection->rows().last == row;
}

DragState dragTo(DragState state, std::int64_t row, const std::string& path, std::size_t rowCount, bool shift)
{
    if (rowCount == 0)
        return state;
    const std::int64_t held = std::min(std::max<std::int64_t>(row, 0), std::int64_t(rowCount) - 1);
    const bool sameFile = state.selection && state.selection->path == path;
    if (state.dragging) {
        if (sameFile)
            state.selection->head = held;
        return state;
    }
    state.dragging = true;
    if (shift && sameFile) {
        state.selection->head = held;
        return state;
    }
    state.selection = LineSelection{path, held, held};
    state.composing = false;
    return state;
}

Collapsed collapsed(std::int64_t changedLines, bool signedIn, bool loading)
{
    if (signedIn)
        return {"No text changes to show", false};
    const std::string count = std::to_string(changedLines);
    if (loading)
        return {"Loading " + count + " lines\u2026", false, true};
    return {"Collapsed: " + count + " changed lines", true};
}

} // namespace DiffFilesLayout
