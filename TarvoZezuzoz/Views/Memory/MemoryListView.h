#pragma once

// The memory rows as one list in the page: it shows all its rows at once (the page scrolls, not the
// list), follows the pointer over the rows' actions and task links and answers clicks on them, and
// offers the row's actions in its context menu, from the keyboard too, where Copy takes the text.
// A person reading part way down it keeps the row they read in place while rows above it change:
// the page holds that row, not its own scroll offset, until the person scrolls.

#include <TarvoZezuzoz/Models/Memory/MemoryRowRules.h>

#include <QListView>
#include <QPointer>

#include <optional>
#include <string>
#include <vector>

class MemoryRowDelegate;
class MemoryRows;
class QScrollArea;
class QScrollBar;
struct MemoryLine;

class MemoryListView final : public QListView {
    Q_OBJECT

public:
    MemoryListView(MemoryRows& rows, MemoryRowDelegate& delegate, QWidget* parent = nullptr);

    // Every row's height at the delegate's width, added up.
    int rowsHeight() const;
    // Puts the memory's text on the clipboard.
    void copyText(const MemoryLine& line) const;
    // Before the rows change: the row at the top of the page's view, when the page is scrolled into
    // the list, is held where it is.
    void holdReadRow();
    // After they changed: the page scrolls so that the held row is where it was.
    void keepReadRow();
    // Rows that start again hold nothing: the page stays where it is.
    void forgetReadRow() { m_read.reset(); }

signals:
    void actionClicked(const std::string& memoryID, MemoryRowRules::Action action);
    void taskClicked(const std::string& taskID);
    // The rows' width followed the list's: their heights changed with it.
    void widthChanged();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) override;

private:
    struct ReadRow {
        std::string id;
        // From the row's top down to the top edge of the page's view.
        int into = 0;
        // The page has scrolled to hold it; a page not yet grown for the new rows has not.
        bool reached = true;
    };

    void hover(QPoint at);
    void revealInPage(const QModelIndex& index);
    std::vector<int> rowHeights() const;
    QScrollArea* page() const;
    // The top edge of the page's view, in the list's own coordinates.
    int viewTop(const QScrollArea& page) const;
    void followPage(const QScrollArea& page);

    MemoryRows& m_rows;
    MemoryRowDelegate& m_delegate;
    std::optional<ReadRow> m_read;
    QPointer<QScrollBar> m_pageBar;
};
