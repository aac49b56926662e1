#include "InboxRows.h"

#include <boost/container_hash/hash.hpp>
#include <boost/unordered/unordered_flat_set.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Copies of one item the inbox's list made: the same key and the same texts, told by their serials
// alone, so that after a change the thousands of lines kept are compared without their texts.
bool sameMadeItem(const InboxItem& one, const InboxItem& other)
{
    return one.serial != 0 && one.serial == other.serial && one.repeat == other.repeat;
}

// Whether two lines have the same key, without writing either key out: a scope switch over
// 10,000 lines compares every one.
bool sameInboxKey(const InboxLine& one, const InboxLine& other)
{
    if (one.kind != other.kind || (one.item != nullptr) != (other.item != nullptr))
        return false;
    if (one.item == other.item || sameMadeItem(*one.item, *other.item))
        return true;
    const InboxItem& a = *one.item;
    const InboxItem& b = *other.item;
    const std::string& subjectA = a.commentID ? *a.commentID : a.taskID;
    const std::string& subjectB = b.commentID ? *b.commentID : b.taskID;
    return a.repeat == b.repeat && subjectA == subjectB;
}

std::vector<InboxLine> inboxLinesOf(const InboxScreen::Shown& shown)
{
    std::vector<InboxLine> lines;
    for (const InboxItem::Kind kind : shown.shownKinds) {
        const std::vector<std::size_t>& positions = shown.positions(kind);
        lines.push_back(InboxLine{kind, nullptr, int(positions.size()), false, false, lines.empty()});
        for (std::size_t index = 0; index < positions.size(); ++index)
            lines.push_back(InboxLine{kind, &shown.item(positions[index]), int(positions.size()), index == 0, index + 1 == positions.size(), false});
    }
    return lines;
}

// A line's key as a value, for the lines between the ends kept: its group, and for an item its
// subject and repeat.
struct LineKey {
    InboxItem::Kind kind = InboxItem::Kind::mention;
    bool header = true;
    std::string_view subject;
    int repeat = 0;

    friend bool operator==(const LineKey&, const LineKey&) = default;
};

struct LineKeyHash {
    std::size_t operator()(const LineKey& key) const
    {
        std::size_t seed = std::hash<std::string_view>{}(key.subject);
        boost::hash_combine(seed, static_cast<int>(key.kind));
        boost::hash_combine(seed, key.header);
        boost::hash_combine(seed, key.repeat);
        return seed;
    }
};

using LineKeys = boost::unordered_flat_set<LineKey, LineKeyHash>;

LineKey keyOf(const InboxLine& line)
{
    if (!line.item)
        return LineKey{line.kind, true, {}, 0};
    const InboxItem& item = *line.item;
    return LineKey{line.kind, false, item.commentID ? *item.commentID : item.taskID, item.repeat};
}

LineKeys keysOf(const std::vector<InboxLine>& lines, std::size_t first, std::size_t last)
{
    LineKeys keys;
    keys.reserve(last - first);
    for (std::size_t index = first; index < last; ++index)
        keys.insert(keyOf(lines[index]));
    return keys;
}

// The rows of the same line whose look differs, among `count` lines from `oldStart` among the old
// lines and `newStart` among the new.
void addRestyled(std::vector<std::size_t>& restyled, const std::vector<InboxLine>& old, const std::vector<InboxLine>& now,
                 std::size_t oldStart, std::size_t newStart, std::size_t count)
{
    for (std::size_t offset = 0; offset < count; ++offset)
        if (!(old[oldStart + offset] == now[newStart + offset]))
            restyled.push_back(newStart + offset);
}

} // namespace

bool operator==(const InboxLine& one, const InboxLine& other)
{
    const auto sameItem = [](const InboxItem* a, const InboxItem* b) {
        return a == b || sameMadeItem(*a, *b) ||
               (a->message == b->message && a->when == b->when && a->assignee.name == b->assignee.name && a->goalName == b->goalName);
    };
    return sameInboxKey(one, other) && sameItem(one.item, other.item) && one.groupSize == other.groupSize && one.first == other.first &&
           one.last == other.last && one.top == other.top;
}

QVariant InboxRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const InboxLine& shown = line(index.row());
    return QString::fromStdString(shown.item ? shown.item->message : std::string(name(shown.kind)));
}


void InboxRows::show(std::shared_ptr<const InboxScreen::Shown> shown)
{
    std::vector<InboxLine> lines = inboxLinesOf(*shown);
    // Every line kept points into the drawing shown before until it is given its new line below:
    // that drawing goes only when this returns.
    const std::shared_ptr<const InboxScreen::Shown> before = std::exchange(m_shown, std::move(shown));
    // The lines that stay at both ends are kept; only the lines between them are walked.
    std::size_t head = 0;
    while (head < m_lines.size() && head < lines.size() && sameInboxKey(m_lines[head], lines[head]))
        ++head;
    std::size_t tail = 0;
    while (tail < m_lines.size() - head && tail < lines.size() - head &&
           sameInboxKey(m_lines[m_lines.size() - 1 - tail], lines[lines.size() - 1 - tail]))
        ++tail;
    std::vector<std::size_t> restyled;
    addRestyled(restyled, m_lines, lines, 0, 0, head);
    replaceMiddle(lines, head, tail, restyled);
    addRestyled(restyled, m_lines, lines, m_lines.size() - tail, lines.size() - tail, tail);
    m_lines = std::move(lines);
    announceRestyled(restyled);
}

// Between the ends kept, the lines gone are taken out and the lines new put in, each run in one
// step, and the lines on both sides kept: an item that moved to another group is one line out and
// one in, not every line between its two places. `lines[row]` is the line the model's row ends up
// holding, so the rows before `row` are done.
void InboxRows::replaceMiddle(const std::vector<InboxLine>& lines, std::size_t head, std::size_t tail, std::vector<std::size_t>& restyled)
{
    const std::size_t newEnd = lines.size() - tail;
    if (m_lines.size() - tail == head && newEnd == head)
        return;
    const LineKeys newKeys = keysOf(lines, head, newEnd);
    LineKeys oldKeys = keysOf(m_lines, head, m_lines.size() - tail);
    std::size_t row = head;
    while (row < m_lines.size() - tail || row < newEnd) {
        const std::size_t oldEnd = m_lines.size() - tail;
        const bool oldLeft = row < oldEnd;
        const bool newLeft = row < newEnd;
        const auto gone = [&](std::size_t at) { return !newLeft || !newKeys.contains(keyOf(m_lines[at])); };
        const auto arrived = [&](std::size_t at) { return !oldLeft || !oldKeys.contains(keyOf(lines[at])); };
        if (oldLeft && newLeft && sameInboxKey(m_lines[row], lines[row])) {
            if (!(m_lines[row] == lines[row]))
                restyled.push_back(row);
            ++row;
        } else if (oldLeft && gone(row)) {
            std::size_t last = row + 1;
            while (last < oldEnd && gone(last))
                ++last;
            removeLines(row, last);
        } else if (newLeft && arrived(row)) {
            std::size_t last = row + 1;
            while (last < newEnd && arrived(last))
                ++last;
            insertLines(lines, row, last);
            row = last;
        } else {
            // A line on both sides but out of order: taken out here, put in where it now stands.
            oldKeys.erase(keyOf(m_lines[row]));
            removeLines(row, row + 1);
        }
    }
}

void InboxRows::removeLines(std::size_t first, std::size_t last)
{
    beginRemoveRows({}, int(first), int(last - 1));
    m_lines.erase(m_lines.begin() + std::ptrdiff_t(first), m_lines.begin() + std::ptrdiff_t(last));
    endRemoveRows();
}

void InboxRows::insertLines(const std::vector<InboxLine>& lines, std::size_t first, std::size_t last)
{
    beginInsertRows({}, int(first), int(last - 1));
    m_lines.insert(m_lines.begin() + std::ptrdiff_t(first), lines.begin() + std::ptrdiff_t(first), lines.begin() + std::ptrdiff_t(last));
    endInsertRows();
}

// One signal per run of rows whose look changed: a group that lost an item changes the look of
// every line of it, thousands of them.
void InboxRows::announceRestyled(const std::vector<std::size_t>& restyled)
{
    for (std::size_t start = 0; start < restyled.size();) {
        std::size_t end = start + 1;
        while (end < restyled.size() && restyled[end] == restyled[end - 1] + 1)
            ++end;
        emit dataChanged(index(int(restyled[start])), index(int(restyled[end - 1])));
        start = end;
    }
}

void InboxRows::repaintAll()
{
    if (!m_lines.empty())
        emit dataChanged(index(0), index(int(m_lines.size()) - 1));
}
