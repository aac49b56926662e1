#pragma once

// One list block of the goal overview: an optional foldable header (chevron, symbol, title, count)
// over a rounded box of painted task rows, or a note while the list is empty. Rows follow the
// task list they are given in place. In the reorderable lanes rows drag their task's id, a drop on a
// row puts the task ahead of it and a drop elsewhere on the lane goes to the lane; only the app's own
// drag type is taken, and the lane asks its owner before it shows a drop as possible.

#include <TarvoZezuzoz/Models/GoalOverview/GoalOverviewSections.h>
#include <TarvoZezuzoz/Models/GoalOverview/OverviewRules.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>
#include <TarvoZezuzoz/Platform/Transition.h>

#include <QListView>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class AppState;
class OverviewRowDelegate;
class OverviewRowsModel;
class SymbolView;
class QVBoxLayout;
class TaskClicks;
class TaskPresentations;
class ThemedLabel;
class OverviewLaneHeader;

class OverviewLaneList final : public QListView {
    Q_OBJECT

public:
    OverviewLaneList(AppState& state, OverviewRowsModel& model, OverviewRowDelegate& delegate, QWidget* parent = nullptr);

    // Takes a dragged id onto a row; none: the row does not take drops.
    std::function<bool(const ZezuzozTask& row, const std::string& id, bool perform)> rowDrop;
    // Takes a dragged id beside the rows.
    std::function<bool(const std::string& id, bool perform)> laneDrop;
    // A drag came over the list or left it.
    std::function<void(bool)> laneTargeted;

    QSize sizeHint() const override;
    TaskPresentations& presentations() const { return *m_presentations; }
    // Where the task's row shows, in the viewport; empty when it is not listed.
    QRect rowRect(const std::string& id) const;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    bool takes(const QMimeData* data, const QPoint& at, bool perform);
    void setTargetedRow(int row);

    AppState& m_state;
    OverviewRowsModel& m_model;
    OverviewRowDelegate& m_delegate;
    TaskClicks* m_clicks;
    TaskPresentations* m_presentations;
};

class OverviewLane final : public QWidget {
    Q_OBJECT

public:
    struct Spec {
        // No symbol, title or section: the lane draws no header (the in-motion and landed boxes).
        std::optional<Symbol> icon;
        QString title;
        ThemeColor color;
        std::optional<OverviewSection> section;
        bool numbered = false;
        std::optional<OverviewRules::Drop> drop;
        bool showsProgress = false;
        // The note of an empty lane; none: an empty lane shows an empty box.
        std::optional<QString> placeholder;
        // The header is the block's own (larger) header rather than a lane's.
        bool blockHeader = false;
        // A header without rows of its own (the up-next block, whose lanes stand below it).
        bool headerOnly = false;
        // The title carries the count ("Recently landed · 3").
        bool countInTitle = false;
    };

    OverviewLane(AppState& state, Spec spec, QWidget* parent = nullptr);

    // How a block or lane folds and unfolds: its rows fade out and in on a slow spring.
    static const Transition& foldMotion();

    // Shows the rows as they stand in `rowsModel()`; `folded` hides them.
    void present(bool folded);
    void setTitle(const QString& title);
    // Drawn as a drop target (the ring round the rows, or round the header while folded).
    void setTargeted(bool targeted);
    bool targeted() const { return m_targeted; }
    bool folded() const { return m_folded; }

    // Takes a dragged id onto the lane; none: the lane takes no drops.
    std::function<bool(const std::string& id, bool perform)> laneDrop;
    // Takes a dragged id onto one of its rows, for the lane's kind of drop.
    std::function<bool(const ZezuzozTask& row, OverviewRules::Drop drop, const std::string& id, bool perform)> laneRowDrop;
    OverviewLaneList& list() const { return *m_list; }
    const OverviewRowsModel& rows() const { return *m_model; }
    OverviewRowsModel& rowsModel() { return *m_model; }
    QWidget& header() const;

signals:
    void toggleRequested(OverviewSection section);

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void fitList();
    std::optional<int> headerCount() const;
    QRect boxRect() const;

    AppState& m_state;
    Spec m_spec;
    OverviewRowsModel* m_model;
    OverviewRowDelegate* m_delegate;
    OverviewLaneHeader* m_header = nullptr;
    QWidget* m_box;
    OverviewLaneList* m_list;
    ThemedLabel* m_placeholder = nullptr;
    bool m_folded = false;
    bool m_targeted = false;
};

// The header row of a block or lane: chevron, symbol, title and count; a click asks to fold.
class OverviewLaneHeader final : public QWidget {
    Q_OBJECT

public:
    // A lane's small muted title; a block's large one; the landed section's line, medium in the text colour.
    enum class Look { lane, block, line };

    OverviewLaneHeader(std::optional<Symbol> icon, const QString& title, ThemeColor color, bool chevron, Look look, QWidget* parent = nullptr);

    void present(const QString& title, std::optional<int> count, bool open);
    QString title() const;
    int count() const { return m_count; }
    bool isOpen() const { return m_open; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    SymbolView* m_chevron = nullptr;
    ThemedLabel* m_title;
    ThemedLabel* m_countLabel;
    int m_count = 0;
    bool m_open = true;
};
