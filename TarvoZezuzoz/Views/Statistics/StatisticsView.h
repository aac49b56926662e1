#pragma once

// The statistics dashboard: for an administrator, what the factory merged over the chosen range
// and every time a person stepped in. Signed in it asks the factory with "stats.get" and shows its
// answer for exactly that range; in demo mode it shows the built-in sample. The cards are made
// once and bound to each new summary, so a new answer keeps the scroll position, the heat map's
// series and an open findings page.
//
// The findings explorer is another area's page: whoever builds it hands it in with
// `setFindingsPage` and reads `shownSummary()` and `pickedFindings()`; until then the screen shows
// an empty page in its place.

#include <TarvoZezuzoz/Models/Statistics/StatsScreenRules.h>

#include <TarvoKit/Wire/Statistics.h>

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

class AppState;
class BarList;
class CoalescedCall;
class CostCard;
class DailyBars;
class ManualMergesCard;
class MergeCalendar;
class QBoxLayout;
class SegmentedControl;
class QGridLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class QualityCard;
class StatTile;
class StatsTable;
class ThemedLabel;
class TopTasksCard;
class WhenWorkLands;

class StatisticsView final : public QWidget {
    Q_OBJECT

public:
    explicit StatisticsView(AppState& state, QWidget* parent = nullptr);
    ~StatisticsView() override;

    std::uint32_t days() const { return m_days; }
    // The range picker's choice: stored, asked for when live, shown at once in demo mode.
    void setDays(std::uint32_t days);
    // The summary on screen; none while the chosen range's answer has not come.
    const std::optional<Wire::StatsSummary>& shownSummary() const { return m_summary; }
    bool narrow() const;
    bool isAdmin() const;

    // "findings" while the findings page stands in place of the dashboard.
    const std::optional<std::string>& section() const { return m_section; }
    void showFindings();
    void showDashboard();
    // The findings explorer's page; the screen owns it from here on.
    void setFindingsPage(QWidget* page);
    std::set<std::string>& pickedFindings() { return m_pickedFindings; }
    // A bar kept under the scrolling page, outside the scroll (the findings' pick bar); the screen
    // owns it from here on and leaves its showing and hiding to whoever handed it in.
    void setBottomInset(QWidget* inset);
    // Where demo mode takes its summary for a range: the built-in sample unless replaced (the
    // benchmark shows a year of a large organisation through it).
    using SampleSource = std::function<Wire::StatsSummary(std::uint32_t days)>;
    void setSampleSource(SampleSource source);

signals:
    void shownSummaryChanged();
    void sectionChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void request();
    void takeAnswer();
    void refresh();
    void showTop();
    void bindDashboard(const Wire::StatsSummary& summary);
    void layOut(bool narrow);
    void scrollTo(const QString& name);
    // Scrolls the named view to the top with a short glide.
    void glideTo(const QString& name);
    void goToStoredSection();
    void onDemo(const QString& name, const QVariant& object);
    void openTask(const std::string& id);
    void buildScroll();
    QVBoxLayout* buildColumn(QWidget& page);
    QWidget* buildHeader();
    QWidget* buildBody();
    QWidget* buildDashboard();
    QWidget* twoUp(QWidget* first, QWidget* second);

    AppState& m_state;
    std::uint32_t m_days;
    std::optional<std::string> m_section;
    std::set<std::string> m_pickedFindings;
    std::optional<Wire::StatsSummary> m_summary;
    bool m_summaryIsLive = false;
    // Shown once: from then on a summary's arrival honours the stored section.
    bool m_watchingSummary = false;
    StatsScreenRules::Answers m_answers;
    SampleSource m_sampleSource;
    std::unique_ptr<CoalescedCall> m_refresh;
    std::optional<bool> m_laidOutNarrow;

    QScrollArea* m_scroll = nullptr;
    QWidget* m_column = nullptr;
    SegmentedControl* m_ranges = nullptr;
    QStackedWidget* m_body = nullptr;
    QWidget* m_adminOnly = nullptr;
    QWidget* m_loading = nullptr;
    QWidget* m_dashboard = nullptr;
    QWidget* m_findingsSlot = nullptr;

    QGridLayout* m_tileGrid = nullptr;
    std::vector<StatTile*> m_tiles;
    std::vector<QBoxLayout*> m_twoUps;
    MergeCalendar* m_calendar = nullptr;
    DailyBars* m_merges = nullptr;
    DailyBars* m_hands = nullptr;
    WhenWorkLands* m_heatMap = nullptr;
    BarList* m_handReasons = nullptr;
    BarList* m_findingKinds = nullptr;
    QualityCard* m_quality = nullptr;
    BarList* m_restarts = nullptr;
    ManualMergesCard* m_manualMerges = nullptr;
    CostCard* m_cost = nullptr;
    StatsTable* m_goals = nullptr;
    StatsTable* m_agents = nullptr;
    TopTasksCard* m_topTasks = nullptr;
    ThemedLabel* m_inferred = nullptr;
};
