#include "InboxRows.h"

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Whether two lines have the same key, without writing either key out: a scope switch over
// 10,000 lines compares every one.
bool sameInboxKey(const InboxLine& one, const InboxLine& other)
{
    if (one.kind != other.kind || (one.item != nullptr) != (other.item != nullptr))
        return false;
    if (one.item == other.item)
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

// The lines from `first` to before `last` of the new lines, by their new rows; empty when none changed.
struct ChangedSpan {
    std::size_t first = 0;
    std::size_t last = 0;
};

// The first and last changed of `count` lines kept, from `oldStart` among the old lines and
// `newStart` among the new.
ChangedSpan changedSpan(const std::vector<InboxLine>& old, const std::vector<InboxLine>& now, std::size_t oldStart, std::size_t newStart,
                        std::size_t count)
{
    ChangedSpan span{newStart + count, newStart};
    for (std::size_t offset = 0; offset < count; ++offset) {
        if (old[oldStart + offset] == now[newStart + offset])
            continue;
        span.first = std::min(span.first, newStart + offset);
        span.last = newStart + offset + 1;
    }
    return span.first < span.last ? span : ChangedSpan{};
}

} // namespace

bool operator==(const InboxLine& one, const InboxLine& other)
{
    const auto sameItem = [](const InboxItem* a, const InboxItem* b) {
        return a == b || (a->message == b->message && a->when == b->when && a->assignee.name == b->assignee.name);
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
    // The lines that stay at both ends are kept; only the middle is taken out and put in.
    std::size_t head = 0;
    while (head < m_lines.size() && head < lines.size() && sameInboxKey(m_lines[head], lines[head]))
        ++head;
    std::size_t tail = 0;
    while (tail < m_lines.size() - head && tail < lines.size() - head &&
           sameInboxKey(m_lines[m_lines.size() - 1 - tail], lines[lines.size() - 1 - tail]))
        ++tail;
    const std::size_t oldMiddle = m_lines.size() - head - tail;
    const std::size_t newMiddle = lines.size() - head - tail;
    const ChangedSpan headChanged = changedSpan(m_lines, lines, 0, 0, head);
    const ChangedSpan tailChanged = changedSpan(m_lines, lines, m_lines.size() - tail, lines.size() - tail, tail);
    if (oldMiddle > 0) {
        beginRemoveRows({}, int(head), int(head + oldMiddle - 1));
        m_lines.erase(m_lines.begin() + std::ptrdiff_t(head), m_lines.begin() + std::ptrdiff_t(head + oldMiddle));
        endRemoveRows();
    }
    if (newMiddle > 0) {
        beginInsertRows({}, int(head), int(head + newMiddle - 1));
        m_lines.insert(m_lines.begin() + std::ptrdiff_t(head), lines.begin() + std::ptrdiff_t(head),
                       lines.begin() + std::ptrdiff_t(head + newMiddle));
        endInsertRows();
    }
    m_lines = std::move(lines);
    // One signal per run of changed lines at each end: a group that lost an item changes the
    // look of every line of it, thousands of them.
    for (const ChangedSpan& changed : {headChanged, tailChanged})
        if (changed.first < changed.last)
            emit dataChanged(index(int(changed.first)), index(int(changed.last - 1)));
}

void InboxRows::repaintAll()
{
    if (!m_lines.empty())
        emit dataChanged(index(0), index(int(m_lines.size()) - 1));
}
