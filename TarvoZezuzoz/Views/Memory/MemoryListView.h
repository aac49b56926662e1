#pragma once

// The memory rows as one list in the page: it shows all its rows at once (the page scrolls, not the
// list), follows the pointer over the rows' actions and task links and answers clicks on them, and
// offers the row's actions in its context menu, from the keyboard too, where Copy takes the text.

#include <TarvoZezuzoz/Models/Memory/MemoryRowRules.h>

#include <QListView>

#include <string>

class MemoryRowDelegate;
class MemoryRows;
struct MemoryLine;

class MemoryListView final : public QListView {
    Q_OBJECT

public:
    MemoryListView(MemoryRows& rows, MemoryRowDelegate& delegate, QWidget* parent = nullptr);

    // Every row's height at the delegate's width, added up.
    int rowsHeight() const;
    // Puts the memory's text on the clipboard.
    void copyText(const MemoryLine& line) const;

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
    void hover(QPoint at);
    void revealInPage(const QModelIndex& index);

    MemoryRows& m_rows;
    MemoryRowDelegate& m_delegate;
};
