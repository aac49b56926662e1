#pragma once

// The findings explorer, the statistics screen's drill-down into a period's review findings: a back
// link, the totals, the kind × severity grid, the outcome bar, the agent and area panels, and the
// filterable list whose rows open their tasks and can be picked. Its six filters are its own and
// start afresh with each explorer; the picks belong to the `FindingsPicks` it is given.
//
// A filter change computes the shown rows once (`FindingsRules::visible`); the grid, the bar, the
// panels and the list then take their highlights and rows from that one result. The list is an item
// model over the summary's rows, drawn by a delegate, so 10,000 findings lay out as fast as a
// plain list.

#include <TarvoZezuzoz/Models/Findings/FindingsRules.h>

#include <TarvoKit/Wire/Statistics.h>

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class AppState;
class FindingsAreaGrid;
class FindingsPicks;
class FindingsListModel;
class QBoxLayout;
class QLineEdit;
class QListView;
class ThemedLabel;

class FindingsView final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* demoFindings = "AppState.demoFindings";

    FindingsView(AppState& state, Wire::StatsSummary summary, bool narrow, FindingsPicks& picks, QWidget* parent = nullptr);

    const FindingsRules::Filters& filters() const { return m_filters; }
    void setFilters(FindingsRules::Filters filters);
    // The rows the filters let through, in the summary's order.
    std::vector<FindingsRules::Row> visible() const;
    void setHideFixed(bool on);
    void open(const std::string& taskID);
    void toggle(std::size_t recentIndex);
    void selectAll(const std::vector<std::size_t>& recentIndices);
    // One task from the picks through the composer; the picks are emptied.
    void compose();
    // A scripted demo's command words.
    void demo(const QStringList& words);
    QListView* listView() const { return m_list; }
    // How many of the area panel's rows are made: they are made as they scroll into view.
    std::size_t madeAreaRows() const;

signals:
    void back();

private:
    void refresh();
    void unpickHidden();
    QWidget* header();
    QWidget* gridCard();
    QWidget* outcomeCard();
    QWidget* agentCard();
    QWidget* areaCard();
    QWidget* listCard();
    void fillGrid();
    void fillOutcomes();
    void fillAreas();
    QWidget* areaRow(std::size_t index, QWidget* parent);
    void fillFilterBar();
    void fillStatusLine();
    void rowMenu(const QPoint& at);

    AppState& m_state;
    Wire::StatsSummary m_summary;
    bool m_narrow;
    FindingsPicks& m_picks;
    FindingsRules::Filters m_filters;
    // The filters the panels were last made for.
    std::optional<FindingsRules::Filters> m_built;
    std::vector<std::size_t> m_shown;
    std::vector<std::string> m_keys;
    QWidget* m_grid = nullptr;
    QWidget* m_outcomes = nullptr;
    FindingsAreaGrid* m_areas = nullptr;
    QWidget* m_filterBar = nullptr;
    QWidget* m_statusLine = nullptr;
    ThemedLabel* m_emptyText = nullptr;
    QLineEdit* m_search = nullptr;
    QListView* m_list = nullptr;
    FindingsListModel* m_model = nullptr;
};
