#pragma once

// The rows of a task's timeline as an item model. New rows arrive by key: a row whose entry, replies
// or place at the end changed is told as changed, new keys as inserted rows and lost keys as removed
// rows, so a view redraws only those and keeps the others, and the editor open on one of them.

#include <TarvoZezuzoz/Models/Timeline/TimelineEntries.h>

#include <QAbstractListModel>

#include <optional>
#include <vector>

struct TimelineRow {
    TimelineEntries::Entry entry;
    // A top-level comment's replies, in order.
    std::vector<Comment> replies;
    bool last = false;
    // The comment's reply box is open.
    bool replying = false;

    // The row's height at `measuredWidth`: guessed until the row is laid out to be painted, exact
    // from then on. A row that changes comes as a new row, without a height.
    mutable std::optional<double> height;
    mutable double measuredWidth = 0;
    mutable bool exact = false;

    const std::string& key() const { return entry.key; }
    // What the row shows; the heights it measured do not count.
    friend bool operator==(const TimelineRow& one, const TimelineRow& other)
    {
        return one.entry == other.entry && one.replies == other.replies && one.last == other.last && one.replying == other.replying;
    }
};

// A row as the task holds it, by pointer: compared with the row shown before anything is copied.
struct TimelineRowRef {
    const TimelineEntries::EntryRef* entry = nullptr;
    // The comment's replies; none for a row without replies.
    const std::vector<const Comment*>* replies = nullptr;
    bool last = false;
    bool replying = false;

    const std::string& key() const { return entry->key; }
    TimelineRow row() const;
    // Whether `shown` is this row, the heights it measured aside.
    bool shows(const TimelineRow& shown) const;
};

class TimelineRowsModel final : public QAbstractListModel {
    Q_OBJECT

public:
    explicit TimelineRowsModel(QObject* parent = nullptr);

    // Copies only the rows that are new or changed.
    void setRows(const std::vector<TimelineRowRef>& rows);
    const std::vector<TimelineRow>& rows() const { return m_rows; }
    // The row at the index; none for an index of another model or out of range.
    static const TimelineRow* rowAt(const QModelIndex& index);
    // The row of the key; -1 when no row has it.
    int rowOf(const std::string& key) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void removeLost(const std::vector<TimelineRowRef>& rows);
    void placeAt(int at, const TimelineRowRef& row);

    std::vector<TimelineRow> m_rows;
};
