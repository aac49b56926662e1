#pragma once

// A list model of lines kept by key: showing new lines takes out the lines that went, puts in the
// new ones between those that stay and repaints those whose look changed, so a list that follows
// changing data never resets, and its scroll position and hover stay. A line has a `key()` unique
// among the lines shown, and equality (same key, same look).

#include <QAbstractListModel>

#include <cstddef>
#include <iterator>
#include <string>
#include <unordered_set>
#include <vector>

template <class Line>
class KeyedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_lines.size()); }
    const Line& line(int row) const { return m_lines[std::size_t(row)]; }
    const std::vector<Line>& lines() const { return m_lines; }

    void show(std::vector<Line> lines)
    {
        std::unordered_set<std::string> wanted;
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

    void repaintRow(int row)
    {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row), index(row));
    }

private:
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
