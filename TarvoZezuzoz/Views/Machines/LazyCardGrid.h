#pragma once

// A grid of machine cards in a scrolling view, one per machine id in the order given, made as they
// come near the view: a few up front, then one more row while the end of the grid lies within a
// screenful below the viewport. A card stays while its machine does, so what a person holds in it
// (an open menu, sheet or dialog, typed text) survives the machine's changes and the other
// machines coming, going or moving; a card once made is never hidden or made again. The grid is
// laid out again only when the order or the number of columns changes, or more rows come near.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QObject>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QGridLayout;
class QScrollArea;
class QWidget;

class LazyCardGrid final : public QObject {
    Q_OBJECT

public:
    using MakeCard = std::function<QWidget*(const std::string& machineID, QWidget* grid)>;
    // The cards made up front: enough to fill most windows without a second pass.
    static constexpr std::size_t madeUpFront = 4;

    // `grid` stands in the content of `scroll`; the owner of both outlives the grid.
    LazyCardGrid(QGridLayout& grid, QScrollArea& scroll, MakeCard make, QObject* parent = nullptr);

    void show(std::vector<std::string> order, int columns);
    // Looks again, on the next pass, whether the grid should grow: after the view changed size.
    void lookAgain() { m_growCall.schedule(); }
    // The card of the machine, once made.
    QWidget* card(const std::string& machineID) const;
    std::size_t madeCount() const { return m_cards.size(); }

private:
    void dropCardsOfRemovedMachines();
    void placeCards();
    void growTowardView();

    QGridLayout& m_layout;
    QWidget& m_grid;
    QScrollArea& m_scroll;
    MakeCard m_make;
    CoalescedCall m_growCall{*this, [this] { growTowardView(); }};
    std::map<std::string, QWidget*> m_cards;
    std::vector<std::string> m_order;
    int m_columns = 0;
    std::size_t m_builtCount = madeUpFront;
};
