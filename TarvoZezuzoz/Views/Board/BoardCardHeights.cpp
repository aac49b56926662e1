#include "BoardCardHeights.h"

#include "BoardCard.h"

#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Board/TaskCard.h>

#include <QApplication>

#include <algorithm>

bool BoardCardHeights::Measured::sameCard(const ZezuzozTask& other, const TaskCardFacts& otherFacts, bool otherSelected,
                                          const Board::CardRole& role, const QString& otherClocked) const
{
    return selected == otherSelected && position == role.position && mergeButton == role.mergeButton && clocked == otherClocked &&
           facts == otherFacts && task == other;
}

std::optional<int> BoardCardHeights::Measured::heightAt(int width) const
{
    const auto found = std::ranges::find(heights, width, &std::pair<int, int>::first);
    if (found == heights.end())
        return std::nullopt;
    return found->second;
}

BoardCardHeights& BoardCardHeights::shared()
{
    static BoardCardHeights heights;
    return heights;
}

void BoardCardHeights::followFont()
{
    if (QApplication::font() == m_font)
        return;
    m_measured.clear();
    m_typical.clear();
    m_font = QApplication::font();
}

int BoardCardHeights::cardHeight(const AppState& state, const ZezuzozTask& task, const Board::CardRole& role, int width)
{
    followFont();
    const TaskCardFacts facts = TaskCard::factsOf(state, task);
    const bool selected = BoardCard::selects(state, task);
    const TaskCard::TimePoint now = state.clock().wallNow();
    QString clocked = TaskCard::clockedText(task, now);
    auto found = m_measured.find(task.id);
    // A card outside the queue draws its status line on one line, cut to fit, so a new status line,
    // the change a live feed brings most, keeps its height: the kept task takes it before comparing.
    if (found != m_measured.end() && !task.queued && found->second.task.detail != task.detail)
        found->second.task.detail = task.detail;
    const bool same = found != m_measured.end() && found->second.sameCard(task, facts, selected, role, clocked);
    if (same)
        if (const std::optional<int> kept = found->second.heightAt(width))
            return *kept;
    const int height = TaskCard::measuredHeight(task, role.position, role.mergeButton, facts, now, width);
    Typical& typical = m_typical[width];
    typical.total += height;
    ++typical.count;
    if (same) {
        std::vector<std::pair<int, int>>& heights = found->second.heights;
        if (heights.size() >= keptWidths)
            heights.erase(heights.begin());
        heights.emplace_back(width, height);
        return height;
    }
    if (found == m_measured.end()) {
        if (m_measured.size() >= keptCards) {
            m_measured.clear();
            m_typical.clear();
        }
        found = m_measured.try_emplace(task.id).first;
    }
    // Assigned over what the card was, the kept task reuses the room its texts had.
    Measured& measured = found->second;
    measured.task = task;
    measured.facts = facts;
    measured.selected = selected;
    measured.position = role.position;
    measured.mergeButton = role.mergeButton;
    measured.clocked = std::move(clocked);
    measured.heights.assign(1, {width, height});
    return height;
}

int BoardCardHeights::estimatedHeight(const ZezuzozTask& task, int width)
{
    followFont();
    if (const auto found = m_measured.find(task.id); found != m_measured.end())
        if (const std::optional<int> kept = found->second.heightAt(width))
            return *kept;
    const auto typical = m_typical.find(width);
    if (typical == m_typical.end() || typical->second.count == 0)
        return unmeasuredHeight;
    return static_cast<int>(typical->second.total / typical->second.count);
}
