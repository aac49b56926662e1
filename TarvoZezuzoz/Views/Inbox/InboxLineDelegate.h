#pragma once

// Paints the inbox's lines: a group's header, and an item's row on its group's card with the kind
// badge, the task, who it concerns, the action button and the age. The marks that follow the app
// state (keyboard cursor, selection, scope) are read at paint time.

#include <TarvoZezuzoz/Components/CutTexts.h>
#include <TarvoZezuzoz/Models/InboxItem.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QStyledItemDelegate>

class AppState;
struct InboxLine;

// The colour of a kind's symbol, badge and chip.
ThemeColor inboxKindColor(InboxItem::Kind kind);

class InboxLineDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int columnMaximum = 920;
    static constexpr int sidePadding = 24;
    static constexpr int headerHeight = 30;
    static constexpr int groupGap = 26;
    static constexpr int rowHeight = 50;

    explicit InboxLineDelegate(AppState& state, QObject* parent = nullptr);

    void setMineOnly(bool mineOnly) { m_mineOnly = mineOnly; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Over a title or message cut short, the whole text.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) override;

    // The line's card (or header) inside the full width of the list.
    static QRect column(const QRect& line);
    // Where the item row's action button sits.
    QRect actionButton(const QRect& line, const InboxLine& shown) const;

private:
    bool hinted(const InboxLine& shown) const;
    void paintHeader(QPainter& painter, const QRect& line, const InboxLine& shown, Scheme scheme) const;
    void paintRow(QPainter& painter, const QRect& line, const InboxLine& shown, Scheme scheme, CutTexts::Row& cuts) const;

    AppState& m_state;
    bool m_mineOnly = true;
    mutable CutTexts m_cuts;
};
