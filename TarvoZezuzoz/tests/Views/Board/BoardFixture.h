#pragma once

// The goal board over an app state, drawn offscreen: on the sample organisation, on tasks the test
// writes, or signed in to the fake factory. The test's clock decides when delayed clicks and page
// requests run; columns are found by their identity.

#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/Views/Board/BoardCard.h>
#include <TarvoZezuzoz/Views/Board/BoardColumnProxy.h>
#include <TarvoZezuzoz/Views/Board/BoardColumnView.h>
#include <TarvoZezuzoz/Views/Board/BoardColumns.h>
#include <TarvoZezuzoz/Views/Board/BoardDrag.h>
#include <TarvoZezuzoz/Views/Board/BoardPageModel.h>
#include <TarvoZezuzoz/Views/Board/ColumnCards.h>
#include <TarvoZezuzoz/Views/Board/ColumnPageFooter.h>
#include <TarvoZezuzoz/Views/Board/EmptyColumnRail.h>
#include <TarvoZezuzoz/Views/Board/TaskClicks.h>
#include <TarvoZezuzoz/Views/Board/Upright.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/DoubleClick.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsOpacityEffect>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

namespace boardtest {

using namespace std::chrono_literals;
using Board::ColumnID;
using statetest::sampleTask;

inline const std::string sampleGoal = "goal-auth";

inline ZezuzozTask queuedTask(std::string id, TaskState state, double rank)
{
    ZezuzozTask task = sampleTask(std::move(id), state);
    task.queued = true;
    task.queueRank = rank;
    return task;
}

inline ZezuzozTask draftTask(std::string id, double rank, const std::string& goal = "Auth overhaul")
{
    ZezuzozTask task = sampleTask(std::move(id), TaskState::drafting, goal);
    task.draftRank = rank;
    return task;
}

// `count` tasks in one state, numbered from 1.
inline std::vector<ZezuzozTask> manyTasks(const std::string& prefix, TaskState state, int count)
{
    std::vector<ZezuzozTask> tasks;
    for (int i = 1; i <= count; ++i)
        tasks.push_back(sampleTask(prefix + std::to_string(i), state));
    return tasks;
}

class BoardFixture : public statetest::TaskActionFixture {
protected:
    static constexpr QSize wide{1500, 820};
    static constexpr QSize narrow{720, 620};

    BoardColumns& board(QSize size = wide, const std::string& goal = sampleGoal)
    {
        if (!m_board) {
            m_board = std::make_unique<BoardColumns>(state());
            m_board->setPalette(Theme::palette(Scheme::light));
            m_board->setAutoFillBackground(true);
            m_board->resize(size);
            m_board->setScope(state().preferences().goalTaskScope(goal));
            m_board->show();
            settle();
        }
        return *m_board;
    }

    void dropBoard()
    {
        endHoveringDrag();
        m_board.reset();
    }

    // Lets queued work run, then lays out what is still pending.
    void settle()
    {
        QCoreApplication::processEvents();
        if (m_board)
            m_board->flush();
        QCoreApplication::processEvents();
    }

    BoardColumnView& column(const ColumnID& id) { return board().column(id); }
    ColumnCards& cards(const ColumnID& id) { return column(id).cards(); }

    std::vector<std::string> shownIDs(const ColumnID& id)
    {
        settle();
        return column(id).visibleIDs();
    }

    // The centre of a task's card, in its column's viewport.
    QPoint cardCentre(const ColumnID& id, const std::string& task)
    {
        const QRect card = cards(id).cardRect(task);
        EXPECT_FALSE(card.isEmpty()) << "no card for " << task;
        return card.center();
    }

    void clickCard(const ColumnID& id, const std::string& task)
    {
        QTest::mouseClick(cards(id).viewport(), Qt::LeftButton, {}, cardCentre(id, task));
    }

    void doubleClickCard(const ColumnID& id, const std::string& task)
    {
        const QPoint at = cardCentre(id, task);
        QWidget* viewport = cards(id).viewport();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        doubleClick(viewport, Qt::LeftButton, {}, at);
    }

    // A drag carrying `data` comes over `target` at `at`, moves there and drops; whether it was taken.
    static bool dropOn(QWidget* target, QMimeData& data, QPoint at)
    {
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return drop.isAccepted();
    }

    static std::unique_ptr<QMimeData> carrying(const std::string& id) { return std::unique_ptr<QMimeData>(BoardDrag::carrying(id)); }

    bool dropOnCard(const ColumnID& id, const std::string& onto, QMimeData& data)
    {
        const bool taken = dropOn(cards(id).viewport(), data, cardCentre(id, onto));
        settle();
        return taken;
    }

    // A drop in the column's empty room below its cards.
    bool dropOnColumn(const ColumnID& id, QMimeData& data)
    {
        BoardColumnView& view = column(id);
        const bool taken = dropOn(&view, data, QPoint(view.width() / 2, 12));
        settle();
        return taken;
    }

    // Counts resets of every item model the board's columns show, from now on.
    std::shared_ptr<int> countResets()
    {
        auto resets = std::make_shared<int>(0);
        for (const ColumnID& id : Board::orderedColumns()) {
            for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(&column(id).page()), static_cast<QAbstractItemModel*>(&column(id).proxy())})
                QObject::connect(model, &QAbstractItemModel::modelReset, model, [resets] { ++*resets; });
        }
        return resets;
    }

    void TearDown() override { dropBoard(); }

private:
    // A test may leave a drag hovering over the board. Qt keeps the widget that took the drag's entry
    // as a plain pointer and sends the next drag's moves and drop to it, even once it is gone: the
    // drag leaves, as a real one does, before the board goes.
    void endHoveringDrag()
    {
        if (!m_board)
            return;
        QDragLeaveEvent leave;
        QApplication::sendEvent(m_board.get(), &leave);
    }

    std::unique_ptr<BoardColumns> m_board;
};

} // namespace boardtest
