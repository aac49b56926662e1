#include "NeedsYouGrid.h"

#include "NeedsYouCard.h"

#include <TarvoZezuzoz/Models/GoalOverview/GoalOverviewSections.h>
#include <TarvoZezuzoz/Platform/SpringAnimation.h>
#include <TarvoZezuzoz/Platform/Transition.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

const Transition& needsYouCardMotion()
{
    static const Transition motion = Transition::fade(Springs::fold);
    return motion;
}

QRect betweenCells(const QRect& from, const QRect& to, double position)
{
    const auto at = [position](int a, int b) { return int(std::lround(a + (b - a) * position)); };
    return {at(from.x(), to.x()), at(from.y(), to.y()), at(from.width(), to.width()), at(from.height(), to.height())};
}

// What a card shows of a waiting task: its sentence is written here, for the cards made, not for
// every task the grouping places.
GoalOverviewSections::Waiting waitingOf(const ZezuzozTask& task, const OverviewGrouping::Wait& wait)
{
    return {task, wait.reason, GoalOverviewSections::sentence(task, wait.sentence)};
}

} // namespace

NeedsYouGrid::NeedsYouGrid(AppState& state, QScrollArea& scroll, QWidget* parent) : QWidget(parent), m_state(state), m_scroll(scroll)
{
    setObjectName(QStringLiteral("overview.needsYou.grid"));
    connect(m_scroll.verticalScrollBar(), &QScrollBar::valueChanged, this, &NeedsYouGrid::layOut);
}

void NeedsYouGrid::present(const OverviewGrouping& grouping, bool sameGoal)
{
    m_grouping = &grouping;
    const std::vector<std::string>& now = grouping.ids(OverviewGrouping::List::needsYou);
    const bool animated = sameGoal && m_shownCards && isVisible() && m_order != now;
    if (animated)
        noteComing(now);
    std::vector<std::pair<std::size_t, QPointer<NeedsYouCard>>> spare;
    for (auto card = m_cards.begin(); card != m_cards.end();) {
        if (card->second && grouping.wait(card->first)) {
            presentCard(*card->second, grouping, card->first);
            ++card;
            continue;
        }
        if (card->second && animated)
            retire(*card->second, card->first);
        else if (card->second)
            spare.emplace_back(std::size_t(std::ranges::find(m_order, card->first) - m_order.begin()), card->second);
        card = m_cards.erase(card);
    }
    // Assigned over the ids shown before, in the room they had: thousands of ids on a goal switch.
    m_order = now;
    // The spare cards go to the cells from the top down in the order they stood: a card shows the
    // task now in its cell, so where the two tasks look alike little of it changes.
    std::ranges::sort(spare, std::ranges::greater{}, &decltype(spare)::value_type::first);
    for (auto& [cell, card] : spare)
        m_spare.push_back(std::move(card));
    m_moving = animated;
    fitHeight();
    layOut();
    for (const QPointer<NeedsYouCard>& spare : std::exchange(m_spare, {}))
        if (spare)
            retire(*spare, {});
    m_coming.clear();
    m_moving = false;
}

// The waiting tasks that were not shown before fade in; the ids shown are looked up in a table, as
// a needs-you list of thousands, searched once for each id, took longer than a frame.
void NeedsYouGrid::noteComing(const std::vector<std::string>& now)
{
    const std::unordered_set<std::string_view> shown(m_order.begin(), m_order.end());
    for (const std::string& id : now)
        if (!shown.contains(id))
            m_coming.insert(id);
}

// A card whose task no longer waits goes; while the same goal's waits change, it fades out.
void NeedsYouGrid::retire(NeedsYouCard& card, const std::string& fadingID)
{
    if (!fadingID.empty())
        Transitions::leave(card, needsYouCardMotion(), pictureName(fadingID));
    card.hide();
    card.deleteLater();
}

NeedsYouCard* NeedsYouGrid::card(const std::string& id) const
{
    const auto found = m_cards.find(id);
    return found == m_cards.end() ? nullptr : found->second.data();
}

QString NeedsYouGrid::glideName()
{
    return QStringLiteral("overview.needsYou.glide");
}

QString NeedsYouGrid::pictureName(const std::string& id)
{
    return QStringLiteral("needsYou:") + QString::fromStdString(id);
}

void NeedsYouGrid::presentOne(const OverviewGrouping& grouping, const std::string& id)
{
    if (const auto found = m_cards.find(id); found != m_cards.end() && found->second)
        presentCard(*found->second, grouping, id);
}

void NeedsYouGrid::presentCard(NeedsYouCard& card, const OverviewGrouping& grouping, const std::string& id)
{
    const ZezuzozTask* task = m_state.taskSource().task(id);
    const OverviewGrouping::Wait* wait = grouping.wait(id);
    if (task && wait)
        card.present(waitingOf(*task, *wait));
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
        const ZezuzozTask* task = m_state.taskSource().task(m_order[i]);
        const OverviewGrouping::Wait* wait = m_grouping->wait(m_order[i]);
        if (card || !task || !wait)
            continue;
        if (m_spare.empty()) {
            card = new NeedsYouCard(m_state, waitingOf(*task, *wait), this);
            continue;
        }
        card = m_spare.back();
        m_spare.pop_back();
        card->present(waitingOf(*task, *wait));
    }
    const int cardWidth = std::max(1, (width() - (count - 1) * spacing) / count);
    for (std::size_t i = 0; i < m_order.size(); ++i) {
        const auto found = m_cards.find(m_order[i]);
        if (found != m_cards.end() && found->second)
            place(*found->second, m_order[i], QRect(int(i) % count * (cardWidth + spacing), int(i) / count * pitch, cardWidth, rowHeight));
    }
}

// A card put in its cell: at once, or, while the waiting tasks change, fading in when it is new and
// gliding there from its old cell when it stays. A later layout (a scroll, a resize) ends a glide.
void NeedsYouGrid::place(NeedsYouCard& card, const std::string& id, const QRect& cell)
{
    const bool coming = m_coming.contains(id);
    const bool shown = card.isVisibleTo(this);
    const QRect from = card.geometry();
    m_shownCards = m_shownCards || isVisible();
    if (QVariantAnimation* gliding = SpringAnimation::running(card, glideName()); gliding && !m_moving)
        gliding->stop();
    if (!m_moving || coming || !shown || from == cell) {
        card.setGeometry(cell);
        card.show();
        if (coming)
            Transitions::enter(card, needsYouCardMotion(), pictureName(id));
        return;
    }
    SpringAnimation::replace(card, glideName(), Springs::fold,
                             [card = QPointer<NeedsYouCard>(&card), from, cell](double position) {
                                 if (card)
                                     card->setGeometry(betweenCells(from, cell, position));
                             });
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
