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
struct ZezuzozTask;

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
    // A row's parts in the order they are drawn.
    void paintRow(QPainter& painter, const QRect& line, const InboxLine& shown, Scheme scheme, CutTexts::Row& cuts) const;
    void paintCardSlice(QPainter& painter, const QRect& card, const InboxLine& shown, Scheme scheme) const;
    QRectF paintBadge(QPainter& painter, const QRect& card, InboxItem::Kind kind, Scheme scheme) const;
    int paintPeople(QPainter& painter, const QRect& card, int right, const InboxItem& item, const ZezuzozTask* task, Scheme scheme) const;
    void paintTexts(QPainter& painter, const QRect& card, int textLeft, int right, const InboxItem& item, const ZezuzozTask* task, Scheme scheme, CutTexts::Row& cuts) const;
    void paintAction(QPainter& painter, const QRect& action, const InboxLine& shown, Scheme scheme) const;

    AppState& m_state;
    bool m_mineOnly = true;
    mutable CutTexts m_cuts;
};
