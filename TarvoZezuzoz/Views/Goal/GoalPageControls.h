#pragma once

// The row under a goal page's header: the everyone-or-you picker, the count of the person's own
// tasks while only those show, and, in the board layout, the toggle that hides empty columns. Each
// control writes the app state at once and shows what the state holds.

#include <TarvoZezuzoz/Models/GoalTaskFilter.h>

#include <QWidget>

#include <cstddef>
#include <map>

class AppState;
class ChromeButton;
class SymbolButton;
class ThemedLabel;

class GoalPageControls final : public QWidget {
    Q_OBJECT

public:
    explicit GoalPageControls(AppState& state, QWidget* parent = nullptr);

    // `shown` of the goal's `total` tasks pass the filter.
    void present(std::size_t shown, std::size_t total);
    ChromeButton* segment(GoalTaskFilter filter) const { return m_segments.at(filter); }
    SymbolButton* hideEmptyColumns() const { return m_hideEmpty; }
    ThemedLabel* countLabel() const { return m_count; }

private:
    QWidget* picker();
    void presentPicker();
    void presentToggle();

    AppState& m_state;
    std::map<GoalTaskFilter, ChromeButton*> m_segments;
    ThemedLabel* m_count = nullptr;
    SymbolButton* m_hideEmpty = nullptr;
};
