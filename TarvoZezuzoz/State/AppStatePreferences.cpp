// The goal page's preferences, kept across launches in the store named for each.

#include <TarvoZezuzoz/State/AppState.h>

void AppState::setLayout(GoalLayout layout)
{
    assign(m_layout, layout, &AppState::preferencesChanged);
    setFocusedTask(std::nullopt);
    m_boardDefaults.setString("goalLayout", rawValue(layout));
}

void AppState::setTimelineShowsMerged(bool shows)
{
    assign(m_timelineShowsMerged, shows, &AppState::preferencesChanged);
    m_appDefaults.setBool("timelineShowsMerged", shows);
}

void AppState::setBoardHidesEmptyColumns(bool hides)
{
    assign(m_boardHidesEmptyColumns, hides, &AppState::preferencesChanged);
    m_boardDefaults.setBool("boardHidesEmptyColumns", hides);
}

void AppState::setGoalTaskFilter(GoalTaskFilter filter)
{
    assign(m_goalTaskFilter, filter, &AppState::preferencesChanged);
    m_boardDefaults.setString("goalTaskFilter", rawValue(filter));
}

void AppState::setGoalScope(GoalScope scope)
{
    assign(m_goalScope, scope, &AppState::preferencesChanged);
    m_appDefaults.setString("goalScope", scope == GoalScope::all ? "all" : "following");
}
