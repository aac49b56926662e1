#pragma once

// The needs-you cards in as many columns as fit at their least width, made only as the page scrolls
// near them: the grid is as tall as all its rows of cards, so the page scrolls over every card, while
// card widgets exist only for the rows in view and a screen either side. A card once made stays
// until its task no longer waits (a dialog opened from it stays with it); when the waits change at
// once, a card whose task no longer waits shows a task that now does. When the waiting tasks
// change, cards that go fade out, new ones fade in and the cards that stay glide to their new cells,
// along the fold's spring; the grid's first cards are simply there.

#include <TarvoZezuzoz/Models/GoalOverview/OverviewGrouping.h>

#include <QPointer>
#include <QWidget>

#include <map>
#include <set>
#include <string>
#include <vector>

class AppState;
class NeedsYouCard;
class QScrollArea;

class NeedsYouGrid final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 12;
    static constexpr int rowHeight = 156;

    NeedsYouGrid(AppState& state, QScrollArea& scroll, QWidget* parent = nullptr);

    // The cards in the grouping's needs-you order; each made card shows its entry again. Cards move,
    // fade in and out only while the same goal's waits change: another goal's cards come at once.
    void present(const OverviewGrouping& grouping, bool sameGoal);
    // Only the card of this id shows its entry again, when it is made.
    void presentOne(const OverviewGrouping& grouping, const std::string& id);
    int columns() const;
    // The card made for the task, if one is.
    NeedsYouCard* card(const std::string& id) const;
    // The name a card's glide runs under, and its picture's name while it leaves.
    static QString glideName();
    static QString pictureName(const std::string& id);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    void place(NeedsYouCard& card, const std::string& id, const QRect& cell);
    void fitHeight();
    QRect nearView() const;
    void presentCard(NeedsYouCard& card, const OverviewGrouping& grouping, const std::string& id);
    void noteComing(const std::vector<std::string>& now);
    void retire(NeedsYouCard& card, const std::string& fadingID);

    AppState& m_state;
    QScrollArea& m_scroll;
    const OverviewGrouping* m_grouping = nullptr;
    std::vector<std::string> m_order;
    std::map<std::string, QPointer<NeedsYouCard>> m_cards;
    // While the waits change without a fade (another goal's come at once): the cards of tasks that
    // no longer wait, each shown again for a task that now does rather than made anew; those left
    // over go.
    std::vector<QPointer<NeedsYouCard>> m_spare;
    // While a change of the waiting tasks is laid out: the tasks that came with it, whose cards fade
    // in, and whether the cards that stay glide.
    std::set<std::string> m_coming;
    bool m_moving = false;
    bool m_shownCards = false;
};
