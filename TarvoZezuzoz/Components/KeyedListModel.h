#pragma once

// A list model of lines kept by key: showing new lines takes out the lines that went, puts in the
// new ones between those that stay and repaints those whose look changed, so a list that follows
// changing data never resets, and its scroll position and hover stay. A line has a `key()` unique
// among the lines shown, and equality (same key, same look).

#include <QAbstractListModel>

#include <cstddef>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

template <class Line>
class KeyedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // A key as the lookups below hold it: a view of a key the line keeps, a copy of one it makes. A
    // view stays valid while no line moves, which each lookup's use keeps to.
    using Key = std::conditional_t<std::is_lvalue_reference_v<decltype(std::declval<const Line&>().key())>, std::string_view, std::string>;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_lines.size()); }
    const Line& line(int row) const { return m_lines[std::size_t(row)]; }
    const std::vector<Line>& lines() const { return m_lines; }

    void show(std::vector<Line> lines)
    {
        std::unordered_set<Key> wanted;
        for (const Line& line : lines)
            wanted.insert(line.key());
        // The lines that went leave, run by run from the bottom up.
        for (std::size_t end = m_lines.size(); end > 0;) {
            if (wanted.contains(m_lines[end - 1].key())) {
                --end;
                continue;
            }
            std::size_t begin = end - 1;
            while (begin > 0 && !wanted.contains(m_lines[begin - 1].key()))
                --begin;
            beginRemoveRows({}, int(begin), int(end - 1));
            m_lines.erase(m_lines.begin() + std::ptrdiff_t(begin), m_lines.begin() + std::ptrdiff_t(end));
            endRemoveRows();
            end = begin;
        }
        if (!keepsOrder(lines))
            return replaceAll(std::move(lines));
        // The new lines come in between those that stay, run by run; those that stay repaint when
        // their look changed.
        std::size_t at = 0;
        for (std::size_t next = 0; next < lines.size();) {
            if (at < m_lines.size() && m_lines[at].key() == lines[next].key()) {
                if (!(m_lines[at] == lines[next])) {
                    m_lines[at] = std::move(lines[next]);
                    emit dataChanged(index(int(at)), index(int(at)));
                }
                ++at;
                ++next;
                continue;
            }
            std::size_t last = next;
            while (last < lines.size() && (at >= m_lines.size() || m_lines[at].key() != lines[last].key()))
                ++last;
            beginInsertRows({}, int(at), int(at + last - next - 1));
            m_lines.insert(m_lines.begin() + std::ptrdiff_t(at), std::make_move_iterator(lines.begin() + std::ptrdiff_t(next)),
                           std::make_move_iterator(lines.begin() + std::ptrdiff_t(last)));
            endInsertRows();
            at += last - next;
            next = last;
        }
    }

    // Shows new lines as `show` does while the lines that stay keep their order and few runs of lines
    // come or go, and otherwise in one change of layout. A filter that leaves out every other line of
    // thousands would send a removal per run, each moving every line after it, and lines that changed
    // places would be taken out and put in again, losing what a person holds on them. In one change
    // of layout the lines kept by key keep their persistent indexes (the selection, the current line,
    // an open editor) and those that went lose theirs.
    void follow(std::vector<Line> lines)
    {
        if (runsToShow(lines) <= fewRuns)
            return show(std::move(lines));
        emit layoutAboutToBeChanged();
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        if (!before.isEmpty()) {
            std::unordered_map<Key, int> rowOfKey;
            for (std::size_t row = 0; row < lines.size(); ++row)
                rowOfKey.emplace(lines[row].key(), int(row));
            for (const QModelIndex& kept : before) {
                const auto found = rowOfKey.find(m_lines[std::size_t(kept.row())].key());
                after.append(found == rowOfKey.end() ? QModelIndex() : index(found->second, kept.column()));
            }
        }
        m_lines = std::move(lines);
        changePersistentIndexList(before, after);
        emit layoutChanged();
    }

    void repaintRow(int row)
    {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row), index(row));
    }

private:
    static constexpr std::size_t fewRuns = 8;

    // How many runs of lines `show` would take out and put in; none countable when the lines that
    // stay change places.
    std::size_t runsToShow(const std::vector<Line>& lines) const
    {
        std::unordered_set<Key> wanted;
        for (const Line& line : lines)
            wanted.insert(line.key());
        std::unordered_set<Key> had;
        std::size_t runs = 0;
        bool inRun = false;
        for (const Line& line : m_lines) {
            had.insert(line.key());
            const bool goes = !wanted.contains(line.key());
            runs += goes && !inRun ? 1 : 0;
            inRun = goes;
        }
        std::size_t at = 0;
        inRun = false;
        for (const Line& line : lines) {
            const bool comes = !had.contains(line.key());
            runs += comes && !inRun ? 1 : 0;
            inRun = comes;
            if (comes)
                continue;
            while (at < m_lines.size() && !wanted.contains(m_lines[at].key()))
                ++at;
            if (at == m_lines.size() || m_lines[at].key() != line.key())
                return std::numeric_limits<std::size_t>::max();
            ++at;
        }
        return runs;
    }

    // Whether the lines that stayed stand in the order the new lines give them.
    bool keepsOrder(const std::vector<Line>& lines) const
    {
        std::size_t at = 0;
        for (const Line& line : lines)
            if (at < m_lines.size() && m_lines[at].key() == line.key())
                ++at;
        return at == m_lines.size();
    }

    // Lines that changed places: the rest is taken out and the new lines put in, in one go each.
    void replaceAll(std::vector<Line> lines)
    {
        if (!m_lines.empty()) {
            beginRemoveRows({}, 0, int(m_lines.size()) - 1);
            m_lines.clear();
            endRemoveRows();
        }
        if (!lines.empty()) {
            beginInsertRows({}, 0, int(lines.size()) - 1);
            m_lines = std::move(lines);
            endInsertRows();
        }
    }

    std::vector<Line> m_lines;
};
