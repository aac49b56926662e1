#pragma once

// The inbox's lines as an item model: a header per group and a row per item, kept by key so that
// a change inserts and removes only the lines that differ, and the scroll position stays. The
// lines point into the items of the drawing they show, which the model keeps while it shows them.

#include <TarvoZezuzoz/Models/Inbox/InboxScreen.h>
#include <TarvoZezuzoz/Models/InboxItem.h>

#include <QAbstractListModel>

#include <memory>
#include <vector>

struct InboxLine {
    InboxItem::Kind kind = InboxItem::Kind::mention;
    // None for the group's header; else an item of the drawing the model shows.
    const InboxItem* item = nullptr;
    int groupSize = 0;
    bool first = false;
    bool last = false;
    // The first line of the screen: its header has no gap above it.
    bool top = false;

    // Same line (its group's header, or the same item by kind and subject), same look.
    friend bool operator==(const InboxLine&, const InboxLine&);
};

class InboxRows final : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_lines.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    const InboxLine& line(int row) const { return m_lines[std::size_t(row)]; }
    // The lines of the groups shown, in order.
    void show(std::shared_ptr<const InboxScreen::Shown> shown);
    // Every line is drawn again: the cursor or the selection moved.
    void repaintAll();

private:
    void replaceMiddle(const std::vector<InboxLine>& lines, std::size_t head, std::size_t tail, std::vector<std::size_t>& restyled);
    void removeLines(std::size_t first, std::size_t last);
    void insertLines(const std::vector<InboxLine>& lines, std::size_t first, std::size_t last);
    void announceRestyled(const std::vector<std::size_t>& restyled);

    std::shared_ptr<const InboxScreen::Shown> m_shown;
    std::vector<InboxLine> m_lines;
};
