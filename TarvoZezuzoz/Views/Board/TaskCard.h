#pragma once

// One task drawn as a card on a goal's board: a header row of markers (queue number, unseen dot, id,
// repository, priority, risk, who it waits on, avatars), the title, the effort, where it came from,
// its footer (the queued footer or the progress footer), the proof line, queued change requests and,
// when asked, a merge button. The border tells who else is looking and whether it is selected.
//
// A card is a value built from its inputs and what it reads of the app's state at that moment, and
// it paints with a QPainter, so that a delegate can draw thousands of them; the board wraps it with
// clicks, drags and menus, and calls `press` when a click lands on something the card offers.

#include <TarvoZezuzoz/Models/Board/TaskCardRules.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AppState;
class QPainter;
class QPixmap;

class TaskCard {
public:
    using TimePoint = ZezuzozTask::TimePoint;

    struct Inputs {
        ZezuzozTask task;
        // The caller's selection.
        bool selected = false;
        // The card's number in the queue, from 1; none shows no number.
        std::optional<int> position;
        bool mergeButton = false;
    };

    // What a click on the card can land on besides the card itself.
    enum class Hit { merge };

    static constexpr int padding = 12;
    static constexpr int rowSpacing = 10;
    static constexpr int cornerRadius = 9;
    // The presence tag of a viewer sits across the top-right corner, this far outside the card:
    // a caller leaves this much room to the right and above.
    static constexpr int presenceOverhangRight = 6;
    static constexpr int presenceOverhangTop = 9;

    // Reads the task's unseen changes, risk, queued change requests, merge at the state's time and
    // any hold on its merges.
    TaskCard(const AppState& state, Inputs inputs);
    TaskCard(Inputs inputs, TaskCardFacts facts, TimePoint now);
    // What the card reads of the state for `task`.
    static TaskCardFacts factsOf(const AppState& state, const ZezuzozTask& task);
    // What the card's height reads of the clock at `now`: a queued card's choice between its
    // schedule badge and its detail, and the badge's words; empty for every other card.
    static QString clockedText(const ZezuzozTask& task, TimePoint now);
    ~TaskCard();
    TaskCard(TaskCard&&) noexcept;
    TaskCard& operator=(TaskCard&&) noexcept;

    const Inputs& inputs() const { return m_inputs; }
    const TaskCardFacts& facts() const { return m_facts; }

    int heightForWidth(int width) const;
    // The same height, found without laying out what the card draws: for a list that measures
    // rows it may never paint.
    int measuredHeight(int width) const;
    // The same height for a card of `task` (the selection does not change it), measured from the
    // task where it stands: a cache that measures thousands of cards copies none of them.
    static int measuredHeight(const ZezuzozTask& task, std::optional<int> position, bool mergeButton, const TaskCardFacts& facts,
                              TimePoint now, int width);
    // Paints the card into `rect` (its width decides the layout), the presence tag across its corner.
    void paint(QPainter& painter, const QRect& rect, Scheme scheme) const;
    // What a point in a card drawn in `rect` lands on; none for the card's own surface.
    std::optional<Hit> hitAt(QPoint point, const QRect& rect) const;
    // The help text of the marker under the point; empty where there is none.
    QString helpAt(QPoint point, const QRect& rect) const;
    // The rectangle of a hit target in a card drawn in `rect`; none when the card does not show it.
    std::optional<QRect> hitRect(Hit hit, const QRect& rect) const;
    // The card shows something that moves by itself (a spinner or the merge countdown): a caller
    // draws it again every `redrawInterval`.
    bool animates() const;
    // Where, in a card drawn in `rect`, the part that moves by itself is; none when nothing moves.
    std::optional<QRect> movingRect(const QRect& rect) const;
    static const std::chrono::milliseconds redrawInterval;

    // Does what the hit target does: the merge button merges, unless a merge is under way or merges
    // into the task's repository are held.
    void press(Hit hit, AppState& state) const;

    // The texts the card shows, top to bottom, for tests and the accessibility tree.
    QStringList texts() const;

private:
    struct Layout;
    static constexpr int textsWidth = 4096;

    const Layout& layout(int width) const;

    Inputs m_inputs;
    TaskCardFacts m_facts;
    TimePoint m_now;
    mutable std::unique_ptr<Layout> m_layout;
};
