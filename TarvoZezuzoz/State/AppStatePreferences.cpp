// The goal page's preferences and the app's appearance, kept across launches in the store named for
// each.

#include <TarvoZezuzoz/State/AppState.h>

#include <TarvoZezuzoz/Models/Palette.h>

#include <cctype>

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

void AppState::setAppearance(Appearance appearance)
{
    m_appearanceSetting.set(appearance);
    std::string text = "Theme: ";
    std::string name(rawValue(appearance));
    name.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(name.front())));
    text += name;
    const char* icon = appearance == Appearance::system ? "circle.lefthalf.filled"
                       : appearance == Appearance::light ? "sun.max"
                                                         : "moon";
    showToast(std::move(text), icon, Palette::accent);
}
