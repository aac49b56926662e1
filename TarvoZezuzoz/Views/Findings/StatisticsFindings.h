#pragma once

// The findings explorer inside the statistics screen: shown while the screen is on its findings
// section, over the summary the screen shows, with picks that outlive the explorer.

class AppState;
class StatisticsView;

void mountFindingsExplorer(StatisticsView& statistics, AppState& state);
