#include "BoardCardHeights.h"

#include "BoardCard.h"

#include <TarvoZezuzoz/Platform/Clock.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Board/TaskCard.h>

#include <QApplication>

int BoardCardHeights::cardHeight(const AppState& state, const ZezuzozTask& task, const Board::CardRole& role, int width)
{
    if (QApplication::font() != m_font) {
        m_measured.clear();
        m_font = QApplication::font();
    }
    const TaskCardFacts facts = TaskCard::factsOf(state, task);
    const bool selected = BoardCard::selects(state, task);
    if (!task.queued)
        if (const auto found = m_measured.find(task.id); found != m_measured.end()) {
            const Measured& kept = found->second;
            if (kept.width == width && kept.selected == selected && kept.position == role.position &&
                kept.mergeButton == role.mergeButton && kept.facts == facts && kept.task == task)
                return kept.height;
        }
    const int height = TaskCard(TaskCard::Inputs{task, selected, role.position, role.mergeButton}, facts, state.clock().wallNow())
                           .measuredHeight(width);
    if (task.queued)
        return height;
    if (m_measured.size() >= keptCards)
        m_measured.clear();
    m_measured.insert_or_assign(task.id, Measured{task, facts, selected, role.position, role.mergeButton, width, height});
    return height;
}
