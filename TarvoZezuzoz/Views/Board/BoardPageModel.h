#pragma once

// One page of a board column: the first `limit` rows of the column, then, while more rows are
// hidden, one footer row. It follows the column row by row (a task that comes or goes in the page
// shifts the rows after it, the page stays as long as its limit), so views never see a reset for a
// change of the tasks. A column that starts over (another scope) is a new layout of the page, with
// every card row's persistent index gone and the footer row's kept, so the footer's widget stays.

#include <TarvoZezuzoz/Models/Board/BoardColumnsModel.h>

#include <QAbstractListModel>
#include <QPersistentModelIndex>

#include <vector>

class BoardColumnProxy;

class BoardPageModel final : public QAbstractListModel {
    Q_OBJECT

public:
    // `footerRole` is true on the footer row; the card rows carry the column's roles.
    enum Role { footerRole = Qt::UserRole + 100 };

    explicit BoardPageModel(BoardColumnProxy& column, QObject* parent = nullptr);

    BoardColumnProxy& column() const { return m_column; }
    std::size_t limit() const { return m_limit; }
    void setLimit(std::size_t limit);
    // The cards shown and the column's total as last told, as the footer reads them.
    Board::Page page() const;
    bool hasFooter() const { return m_footer; }
    bool isFooter(const QModelIndex& index) const;
    const ZezuzozTask* task(const QModelIndex& index) const;
    // The row of the shown card of this task; -1 when it is not on the page.
    int row(const std::string& id) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

    // Cards of this page can be picked up.
    void setDraggable(bool draggable) { m_draggable = draggable; }

signals:
    // The shown count or the total changed.
    void pageChanged();

private:
    std::size_t sourceRows() const;
    std::size_t wanted() const { return std::min(sourceRows(), m_limit); }
    void sourceInserted(int first, int last);
    void sourceRemoved(int first, int last);
    void sourceChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles);
    void beforeLayout();
    // `always` tells the page changed even when its counts stayed.
    void afterLayout(bool always);
    // Grows or shrinks the shown rows at the end to what the limit allows.
    void fillToLimit();
    void syncFooter();
    void tellPage(const Board::Page& before);

    BoardColumnProxy& m_column;
    std::size_t m_limit = Board::defaultPageSize;
    std::size_t m_shown = 0;
    // The column's rows as last told, so a change is seen against what the views know.
    std::size_t m_total = 0;
    bool m_footer = false;
    bool m_draggable = false;
    // While the column changes its layout: the views' indexes of this model, each with its card's
    // row in the column (none for the footer) and whether it is the footer's.
    struct LayoutMark {
        QPersistentModelIndex own;
        QPersistentModelIndex source;
        bool footer = false;
    };
    std::vector<LayoutMark> m_layoutMarks;
};
