#pragma once

// The findings explorer, the statistics screen's drill-down into a period's review findings: a back
// link, the totals, the kind × severity grid, the outcome bar, the agent and area panels, and the
// filterable list whose rows open their tasks and can be picked. A filter change computes the shown
// rows once (`FindingsRules::visible`) and every panel takes its highlights from that one result. A
// new summary of the period is taken in place: the filters (its own, fresh with each explorer), the
// picks (the given `FindingsPicks`'), the search text, the page's scroll and the list's place stay,
// and only the panels whose data changed are made again.

#include <TarvoZezuzoz/Models/Findings/FindingsRules.h>

#include <TarvoKit/Wire/Statistics.h>

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class AppState;
class FindingsAreaGrid;
class FindingsFilterBar;
class FindingsGrid;
class FindingsLegend;
class FindingsOutcomeBar;
class FindingsPicks;
class FindingsListModel;
class FindingsListView;
class FindingsRowDelegate;
class QAbstractButton;
class QBoxLayout;
class QLineEdit;
class QListView;
class QScrollArea;
class ThemedLabel;

class FindingsView final : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* demoFindings = "AppState.demoFindings";

    FindingsView(AppState& state, Wire::StatsSummary summary, bool narrow, FindingsPicks& picks, QWidget* parent = nullptr);

    // The period's summary again, as the factory or the sample gives it anew.
    void setSummary(Wire::StatsSummary summary);
    // Narrow, the grid card stands above the outcome and agent cards and the areas form one column.
    void setNarrow(bool narrow);
    const FindingsRules::Filters& filters() const { return m_filters; }
    // The list shows the rows of the new filters at once, without motion, as typing in the search does.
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
    // None until a summary breaks its findings down.
    QListView* listView() const;
    // The name the list's row motion runs under while a click's filter change moves its rows.
    static QString rowMotionName();
    // How many of the area panel's rows are made: they are made as they scroll into view.
    std::size_t madeAreaRows() const;

signals:
    void back();

private:
    // Where the list stands: the keys of the shown rows from the one at its top on, how far that row
    // is scrolled past, and the row the keyboard is on.
    struct ListPlace {
        std::vector<std::string> fromTop;
        int offset = 0;
        std::optional<std::string> current;
    };
    // The panels a new summary's data made stale, made again on the next refresh.
    struct Stale {
        bool grid = true;
        bool outcomes = true;
        bool areas = true;
        bool filterBar = true;
    };

    // A filter changed by a click: the list's rows move to their new places along a spring.
    void clickFilters(FindingsRules::Filters filters);
    // A click's change to the filters as they are now.
    void clickEdited(const std::function<void(FindingsRules::Filters&)>& edit);
    void applyFilters(FindingsRules::Filters filters);
    void refresh();
    void bindSummary(const Wire::StatsSummary* before);
    void buildBreakdown();
    void layOutTwoUp();
    ListPlace listPlace() const;
    void restoreListPlace(const ListPlace& place);
    void unpickHidden();
    QWidget* header();
    QWidget* gridCard();
    QWidget* outcomeCard();
    QWidget* agentCard();
    QWidget* areaCard();
    QWidget* listCard();
    void fillAgents();
    void fillAreas();
    QWidget* areaRow(std::size_t index, QWidget* parent);
    void bindFilterBar();
    QWidget* statusLine(QWidget* parent);
    bool allShownPicked() const;
    void fillStatusLine();
    void rowMenu(const QPoint& at);

    AppState& m_state;
    Wire::StatsSummary m_summary;
    bool m_narrow;
    FindingsPicks& m_picks;
    FindingsRules::Filters m_filters;
    // The filters the panels were last made for.
    std::optional<FindingsRules::Filters> m_built;
    Stale m_stale;
    std::vector<std::size_t> m_shown;
    std::vector<std::string> m_keys;
    QScrollArea* m_scroll = nullptr;
    QBoxLayout* m_column = nullptr;
    ThemedLabel* m_totals = nullptr;
    QWidget* m_noBreakdown = nullptr;
    QWidget* m_breakdown = nullptr;
    QBoxLayout* m_twoUp = nullptr;
    QWidget* m_gridCard = nullptr;
    QWidget* m_sideCards = nullptr;
    ThemedLabel* m_gridEmpty = nullptr;
    FindingsGrid* m_grid = nullptr;
    ThemedLabel* m_outcomeNote = nullptr;
    FindingsOutcomeBar* m_outcomeBar = nullptr;
    FindingsLegend* m_legend = nullptr;
    ThemedLabel* m_agentsEmpty = nullptr;
    QWidget* m_agentRows = nullptr;
    ThemedLabel* m_areasEmpty = nullptr;
    FindingsAreaGrid* m_areas = nullptr;
    ThemedLabel* m_listNote = nullptr;
    FindingsFilterBar* m_filterBar = nullptr;
    QWidget* m_statusLine = nullptr;
    ThemedLabel* m_shownCount = nullptr;
    QAbstractButton* m_clearFilters = nullptr;
    QAbstractButton* m_selectShown = nullptr;
    QAbstractButton* m_clearSelection = nullptr;
    ThemedLabel* m_emptyText = nullptr;
    QLineEdit* m_search = nullptr;
    FindingsListView* m_list = nullptr;
    FindingsListModel* m_model = nullptr;
    FindingsRowDelegate* m_delegate = nullptr;
};
