#include "NeedsYouGrid.h"

#include "NeedsYouCard.h"

#include <TarvoZezuzoz/State/AppState.h>

#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

NeedsYouGrid::NeedsYouGrid(AppState& state, QScrollArea& scroll, QWidget* parent) : QWidget(parent), m_state(state), m_scroll(scroll)
{
    setObjectName(QStringLiteral("overview.needsYou.grid"));
    connect(m_scroll.verticalScrollBar(), &QScrollBar::valueChanged, this, &NeedsYouGrid::layOut);
}

void NeedsYouGrid::present(const OverviewGrouping& grouping)
{
    m_grouping = &grouping;
    m_order = grouping.ids(OverviewGrouping::List::needsYou);
    for (auto card = m_cards.begin(); card != m_cards.end();) {
        if (card->second && grouping.wait(card->first)) {
            presentCard(*card->second, grouping, card->first);
            ++card;
            continue;
        }
        if (card->second) {
            card->second->hide();
            card->second->deleteLater();
        }
        card = m_cards.erase(card);
    }
    fitHeight();
    layOut();
}

void NeedsYouGrid::presentOne(const OverviewGrouping& grouping, const std::string& id)
{
    if (const auto found = m_cards.find(id); found != m_cards.end() && found->second)
        presentCard(*found->second, grouping, id);
}

void NeedsYouGrid::presentCard(NeedsYouCard& card, const OverviewGrouping& grouping, const std::string& id)
{
    const ZezuzozTask* task = m_state.task(id);
    const OverviewGrouping::Wait* wait = grouping.wait(id);
    if (task && wait)
        card.present({*task, wait->reason, wait->why});
}

int NeedsYouGrid::columns() const
{
    return std::max(1, (width() + spacing) / (NeedsYouCard::minimumWidth + spacing));
}

// The page's view with a screen above and below, in the grid's own coordinates.
QRect NeedsYouGrid::nearView() const
{
    QWidget* viewport = m_scroll.viewport();
    const QPoint top = viewport->isAncestorOf(this) ? mapFrom(viewport, QPoint(0, 0)) : QPoint(0, 0);
    const int screen = std::max(viewport->height(), rowHeight);
    return {top.x(), top.y() - screen, viewport->width(), 3 * screen};
}

// Makes the cards of the rows near the view and places every made card in its cell.
void NeedsYouGrid::layOut()
{
    if (!m_grouping)
        return;
    const int count = columns();
    const int pitch = rowHeight + spacing;
    const QRect near = nearView();
    const std::size_t first = std::size_t(std::max(0, near.top() / pitch) * count);
    const std::size_t last = std::min(m_order.size(), std::size_t(std::max(0, near.bottom() / pitch + 1) * count));
    for (std::size_t i = first; i < last; ++i) {
        QPointer<NeedsYouCard>& card = m_cards[m_order[i]];
        const ZezuzozTask* task = m_state.task(m_order[i]);
        const OverviewGrouping::Wait* wait = m_grouping->wait(m_order[i]);
        if (!card && task && wait)
            card = new NeedsYouCard(m_state, {*task, wait->reason, wait->why}, this);
    }
    const int cardWidth = std::max(1, (width() - (count - 1) * spacing) / count);
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        const auto found = m_cards.find(m_order[i]);
        if (found == m_cards.end() || !found->second)
            continue;
        found->second->setGeometry(int(i) % count * (cardWidth + spacing), int(i) / count * pitch, cardWidth, rowHeight);
        found->second->show();
    }
}

void NeedsYouGrid::fitHeight()
{
    const int rows = (int(m_order.size()) + columns() - 1) / columns();
    setFixedHeight(std::max(0, rows * (rowHeight + spacing) - spacing));
}

void NeedsYouGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_grouping)
        return;
    fitHeight();
    layOut();
}
