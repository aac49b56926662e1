#include "LazyCardGrid.h"

#include "MachinesScreenParts.h"

#include <TarvoZezuzoz/Components/KeyedWidgets.h>

#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <set>

LazyCardGrid::LazyCardGrid(QGridLayout& grid, QScrollArea& scroll, MakeCard make, QObject* parent)
    : QObject(parent), m_layout(grid), m_grid(*grid.parentWidget()), m_scroll(scroll), m_make(std::move(make))
{
    connect(m_scroll.verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyCardGrid::lookAgain);
}

void LazyCardGrid::show(std::vector<std::string> order, int columns)
{
    if (order != m_order || columns != m_columns) {
        m_order = std::move(order);
        m_columns = columns;
        dropCardsOfRemovedMachines();
        placeCards();
    }
    m_growCall.schedule();
}

QWidget* LazyCardGrid::card(const std::string& machineID) const
{
    const auto found = m_cards.find(machineID);
    return found == m_cards.end() ? nullptr : found->second;
}

// Later, not now: the card of a machine removed from its own menu is where the removal started.
void LazyCardGrid::dropCardsOfRemovedMachines()
{
    const std::set<std::string> kept(m_order.begin(), m_order.end());
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        if (kept.count(it->first)) {
            ++it;
            continue;
        }
        m_layout.removeWidget(it->second);
        KeyedWidgets::letGo(it->second);
        it = m_cards.erase(it);
    }
}

// The first `m_builtCount` machines have cards, and so does every machine that had one already.
void LazyCardGrid::placeCards()
{
    for (std::size_t index = 0; index < m_order.size(); ++index)
        if (m_cards.count(m_order[index]))
            m_builtCount = std::max(m_builtCount, index + 1);
    m_builtCount = std::min(m_builtCount, m_order.size());
    while (QLayoutItem* item = m_layout.takeAt(0))
        delete item;
    MachinesScreenParts::setCardColumns(m_layout, m_columns);
    for (std::size_t index = 0; index < m_builtCount; ++index) {
        QWidget*& card = m_cards[m_order[index]];
        if (!card)
            card = m_make(m_order[index], &m_grid);
        m_layout.addWidget(card, int(index) / m_columns, int(index) % m_columns, Qt::AlignTop);
    }
}

// One more row of cards while the end of the grid lies within a screenful below the view; the next
// look waits for the layout to place that row.
void LazyCardGrid::growTowardView()
{
    if (m_builtCount >= m_order.size() || m_columns == 0)
        return;
    QWidget* viewport = m_scroll.viewport();
    const int gridEnd = m_grid.mapTo(viewport, QPoint(0, m_grid.height())).y();
    if (gridEnd > 2 * viewport->height())
        return;
    m_builtCount += std::size_t(m_columns);
    placeCards();
    m_growCall.schedule();
}
