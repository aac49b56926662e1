#include <TarvoZezuzoz/Components/SegmentedControl.h>
#include <TarvoZezuzoz/Views/Statistics/StatisticsView.h>

#include <TarvoKit/Wire/ClientMessageBuilders.h>
#include <TarvoZezuzoz/Components/BottomAnchor.h>
#include <TarvoZezuzoz/Components/Spinner.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/ReadingPanelLabels.h>
#include <TarvoZezuzoz/Models/Statistics/StatsFormat.h>
#include <TarvoZezuzoz/Models/Statistics/StatsSample.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/CoalescedCall.h>
#include <TarvoZezuzoz/Platform/SpringScroll.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/WindowLayout.h>
#include <TarvoZezuzoz/Views/Statistics/MergeCalendar.h>
#include <TarvoZezuzoz/Views/Statistics/BarList.h>
#include <TarvoZezuzoz/Views/Statistics/CostCard.h>
#include <TarvoZezuzoz/Views/Statistics/DailyBars.h>
#include <TarvoZezuzoz/Views/Statistics/ManualMergesCard.h>
#include <TarvoZezuzoz/Views/Statistics/QualityCard.h>
#include <TarvoZezuzoz/Views/Statistics/StatTile.h>
#include <TarvoZezuzoz/Views/Statistics/StatsMessageCard.h>
#include <TarvoZezuzoz/Views/Statistics/StatsTable.h>
#include <TarvoZezuzoz/Views/Statistics/TopTasksCard.h>
#include <TarvoZezuzoz/Views/Statistics/WhenWorkLands.h>

#include <QButtonGroup>
#include <QGridLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <map>
#include <tuple>

using StatsPaint::qs;

namespace statisticsviewparts {

constexpr int maximumColumn = 1120;

std::string localZone()
{
    return QTimeZone::systemTimeZoneId().toStdString();
}

std::vector<BarList::Row> countRows(const std::vector<Wire::StatsCount>& counts, const std::function<std::string(const Wire::StatsCount&)>& label,
                                    const std::function<std::optional<std::string>(const Wire::StatsCount&)>& trailing)
{
    std::vector<BarList::Row> rows;
    rows.reserve(counts.size());
    for (const Wire::StatsCount& count : counts)
        rows.push_back({count.key, label(count), trailing(count), count.count});
    return rows;
}

std::optional<std::string> nothing(const Wire::StatsCount&)
{
    return std::nullopt;
}

} // namespace statisticsviewparts

using namespace statisticsviewparts;

StatisticsView::StatisticsView(AppState& state, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_days(StatsScreenRules::storedDays(state.appDefaults().string(StatsScreenRules::daysKey))),
      m_refresh(std::make_unique<CoalescedCall>(*this, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("StatisticsView"));
    m_sampleSource = [this](std::uint32_t days) {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(m_state.clock().wallNow().time_since_epoch()).count();
        return StatsSample::summary(int(days), std::uint64_t(now), localZone(), QDate::currentDate());
    };
    buildScroll();
    auto* page = new QWidget;
    QVBoxLayout* column = buildColumn(*page);
    column->addWidget(buildHeader());
    column->addWidget(buildBody());
    column->addStretch(1);
    m_scroll->setWidget(page);
    BottomAnchor::attachIfAsked(*m_scroll, m_state.appDefaults());

    const ZezuzozRecords& factory = m_state.factory();
    connect(&factory, &ZezuzozRecords::statsChanged, this, &StatisticsView::takeAnswer);
    connect(&factory, &ZezuzozRecords::meChanged, this, [this] {
        m_refresh->schedule();
        request();
    });
    // A visit made offline asks again once the link is up.
    connect(&factory, &ZezuzozRecords::statusChanged, this, [this] {
        if (m_state.factory().status().phase == LiveConnection::Phase::live && !m_answers.forRange(m_days))
            request();
        m_refresh->schedule();
    });
    connect(&factory, &ZezuzozRecords::factoryChanged, this, [this] {
        m_answers.clear();
        m_refresh->schedule();
    });
    connect(&m_state.windowLayout(), &WindowLayout::changed, this, [this] { m_refresh->schedule(); });
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object) { onDemo(name, object); });
    takeAnswer();
    refresh();
}

StatisticsView::~StatisticsView() = default;

// The scroll the page moves in, filling the view.
void StatisticsView::buildScroll()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("stats.scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);
}

// The page's column, centred on `page` and no wider than the column may be.
QVBoxLayout* StatisticsView::buildColumn(QWidget& page)
{
    auto* centring = new QHBoxLayout(&page);
    centring->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(&page);
    m_column->setObjectName(QStringLiteral("top"));
    m_column->setMaximumWidth(maximumColumn);
    centring->addWidget(m_column);
    auto* column = new QVBoxLayout(m_column);
    column->setSpacing(22);
    return column;
}

// What the page shows under its header, one at a time: the admins-only notice, the loading
// spinner, the dashboard, or a finding's list.
QWidget* StatisticsView::buildBody()
{
    m_body = new QStackedWidget(m_column);
    m_adminOnly = new QWidget;
    m_adminOnly->setObjectName(QStringLiteral("stats.adminOnly"));
    auto* adminLayout = new QVBoxLayout(m_adminOnly);
    adminLayout->setContentsMargins(0, 0, 0, 0);
    auto* adminText = new StatsMessageCard(QStringLiteral("Only admins can see statistics."));
    adminText->setObjectName(QStringLiteral("stats.adminOnly.text"));
    adminLayout->addWidget(adminText);
    adminLayout->addStretch(1);
    m_loading = new QWidget;
    m_loading->setObjectName(QStringLiteral("stats.loading"));
    m_loading->setMinimumHeight(200);
    auto* loadingLayout = new QVBoxLayout(m_loading);
    auto* spinner = new Spinner(16, m_loading);
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    m_dashboard = buildDashboard();
    m_findingsSlot = new QWidget;
    m_findingsSlot->setObjectName(QStringLiteral("stats.findingsSlot"));
    auto* slotLayout = new QVBoxLayout(m_findingsSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* shown : {m_adminOnly, m_loading, m_dashboard, m_findingsSlot})
        m_body->addWidget(shown);
    return m_body;
}

QWidget* StatisticsView::buildHeader()
{
    auto* header = new QWidget(m_column);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    auto* words = new QVBoxLayout;
    words->setSpacing(8);
    auto* title = ThemedLabel::line(QStringLiteral("Statistics"), Theme::text, Theme::font(28, QFont::DemiBold), header, QStringLiteral("stats.title"));
    auto* subtitle = ThemedLabel::wrapped(QStringLiteral("What the factory merged, and every time a person had to step in: raised hands, questions, steers, "
                                                    "permission prompts and review rounds. The same numbers are at /api/stats for tuning prompts and loops."),
                                     Theme::textMuted, Theme::font(13.5), header);
    subtitle->setMaximumWidth(720);
    words->addWidget(title);
    words->addWidget(subtitle);
    row->addLayout(words, 1);
    m_ranges = new SegmentedControl(header);
    m_ranges->setObjectName(QStringLiteral("stats.range"));
    m_ranges->setAccessibleName(QStringLiteral("Range"));
    for (const StatsScreenRules::RangeChoice& choice : StatsScreenRules::ranges) {
        SegmentButton* segment = m_ranges->addSegment(QString::fromLatin1(choice.label.data(), qsizetype(choice.label.size())), int(choice.days));
        segment->setObjectName(QStringLiteral("stats.range.%1").arg(choice.days));
    }
    m_ranges->choose(int(m_days));
    connect(&m_ranges->group(), &QButtonGroup::idClicked, this, [this](int days) { setDays(std::uint32_t(days)); });
    row->addWidget(m_ranges, 0, Qt::AlignTop);
    return header;
}

QWidget* StatisticsView::twoUp(QWidget* first, QWidget* second)
{
    auto* pair = new QWidget;
    auto* layout = new QBoxLayout(QBoxLayout::LeftToRight, pair);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    layout->addWidget(first, 1, Qt::AlignTop);
    layout->addWidget(second, 1, Qt::AlignTop);
    m_twoUps.push_back(layout);
    return pair;
}

QWidget* StatisticsView::buildDashboard()
{
    auto* dashboard = new QWidget;
    dashboard->setObjectName(QStringLiteral("stats.dashboard"));
    auto* column = new QVBoxLayout(dashboard);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(22);
    auto* tiles = new QWidget(dashboard);
    m_tileGrid = new QGridLayout(tiles);
    m_tileGrid->setContentsMargins(0, 0, 0, 0);
    m_tileGrid->setSpacing(14);
    for (int index = 0; index < 6; ++index) {
        auto* tile = new StatTile(tiles);
        tile->setObjectName(QStringLiteral("stats.tile.%1").arg(index));
        m_tiles.push_back(tile);
    }
    column->addWidget(tiles);
    m_calendar = new MergeCalendar;
    if (const auto stored = m_state.appDefaults().string("mergeCalendarDays"))
        m_calendar->setRange(QString::fromStdString(*stored).toInt());
    m_calendar->rangeChosen = [this](int days) { m_state.appDefaults().setString("mergeCalendarDays", std::to_string(days)); };
    connect(&m_state.script(), &ScriptPlayer::posted, m_calendar, [this](const QString& name, const QVariant& object) {
        if (name != QLatin1String(MergeCalendar::demo))
            return;
        const QStringList words = object.toStringList();
        m_calendar->setHovered(object.typeId() == QMetaType::QStringList && !words.isEmpty() ? std::optional(words.front().toStdString())
                                                                                                : std::nullopt);
    });
    column->addWidget(m_calendar);
    m_merges = new DailyBars(QStringLiteral("Merges"), StatsCharts::Series::merges, Theme::State::merged);
    m_merges->setObjectName(QStringLiteral("stats.daily.merges"));
    m_hands = new DailyBars(QStringLiteral("Hands raised"), StatsCharts::Series::hands, Theme::State::cancelled);
    m_hands->setObjectName(QStringLiteral("stats.daily.hands"));
    column->addWidget(twoUp(m_merges, m_hands));
    m_heatMap = new WhenWorkLands;
    column->addWidget(m_heatMap);
    m_handReasons = new BarList(QStringLiteral("Hands by reason"));
    m_handReasons->setObjectName(QStringLiteral("stats.handsByReason"));
    m_findingKinds = new BarList(QStringLiteral("Review findings by kind"));
    m_findingKinds->setObjectName(QStringLiteral("stats.findingsByKind"));
    QAbstractButton* allFindings = m_findingKinds->addLink(QStringLiteral("See all findings \u2192"));
    allFindings->setObjectName(QStringLiteral("stats.seeAllFindings"));
    connect(allFindings, &QAbstractButton::clicked, this, &StatisticsView::showFindings);
    column->addWidget(twoUp(m_handReasons, m_findingKinds));
    m_quality = new QualityCard;
    m_restarts = new BarList(QStringLiteral("Session ends and restarts"));
    m_restarts->setObjectName(QStringLiteral("stats.restarts"));
    column->addWidget(twoUp(m_quality, m_restarts));
    m_manualMerges = new ManualMergesCard;
    m_manualMerges->open = [this](const std::string& id) { openTask(id); };
    column->addWidget(m_manualMerges);
    m_cost = new CostCard;
    column->addWidget(m_cost);
    m_goals = new StatsTable(QStringLiteral("By goal"), {QStringLiteral("Goal"), QStringLiteral("Tasks"), QStringLiteral("Merged"), QStringLiteral("Hands"),
                                                          QStringLiteral("Steers"), QStringLiteral("Rounds"), QStringLiteral("Cycle"), QStringLiteral("Idle")});
    m_goals->setObjectName(QStringLiteral("stats.byGoal"));
    column->addWidget(m_goals);
    m_agents = new StatsTable(QStringLiteral("By agent"), {QStringLiteral("Agent"), QStringLiteral("Tasks"), QStringLiteral("Merged"), QStringLiteral("Hands"),
                                                            QStringLiteral("Steers"), QStringLiteral("Rounds"), QStringLiteral("First-try")});
    m_agents->setObjectName(QStringLiteral("stats.byAgent"));
    column->addWidget(m_agents);
    m_topTasks = new TopTasksCard;
    m_topTasks->open = [this](const std::string& id) { openTask(id); };
    column->addWidget(m_topTasks);
    m_inferred = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(12), nullptr, QStringLiteral("stats.inferred"));
    column->addWidget(m_inferred);
    return dashboard;
}

void StatisticsView::takeAnswer()
{
    if (const auto& stats = m_state.factory().stats())
        m_answers.keep(*stats);
    m_refresh->schedule();
}

bool StatisticsView::isAdmin() const
{
    const bool signedIn = m_state.factory().isSignedIn();
    return StatsScreenRules::isAdmin(signedIn, signedIn ? m_state.factory().signedInMember() : std::nullopt);
}

bool StatisticsView::narrow() const
{
    return StatsScreenRules::narrow(m_state.windowLayout().windowWidth(), m_state.windowLayout().sidebarSpace(), m_state.taskPanelVisible());
}

void StatisticsView::request()
{
    if (!m_state.factory().isSignedIn() || !isAdmin())
        return;
    m_state.send(Wire::statsRequest(m_days, localZone()));
}

void StatisticsView::setDays(std::uint32_t days)
{
    m_ranges->choose(int(days));
    if (days == m_days)
        return;
    m_days = days;
    m_state.appDefaults().setString(StatsScreenRules::daysKey, std::to_string(days));
    request();
    refresh();
}

void StatisticsView::setSampleSource(SampleSource source)
{
    m_sampleSource = std::move(source);
    m_summary.reset();
    refresh();
}

void StatisticsView::showFindings()
{
    if (m_section == "findings")
        return;
    m_section = "findings";
    emit sectionChanged();
    refresh();
    showTop();
}

void StatisticsView::showDashboard()
{
    if (!m_section)
        return;
    m_section.reset();
    emit sectionChanged();
    refresh();
    showTop();
}

// A section opens at its top. Set after the switch: the switch hides the link that was clicked, and the
// focus it held moves on into the section shown, whose scroll area then brings that widget into view.
void StatisticsView::showTop()
{
    m_scroll->verticalScrollBar()->setValue(0);
}

void StatisticsView::setFindingsPage(QWidget* page)
{
    QLayout* layout = m_findingsSlot->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* old = item->widget())
            old->deleteLater();
        delete item;
    }
    layout->addWidget(page);
}

void StatisticsView::setBottomInset(QWidget* inset)
{
    layout()->addWidget(inset);
}

void StatisticsView::refresh()
{
    const bool signedIn = m_state.factory().isSignedIn();
    const bool admin = isAdmin();
    m_ranges->setVisible(admin);
    // The summary is copied only when another one is to be shown: a year of statistics is large,
    // and most refreshes follow the window rather than the data.
    std::optional<Wire::StatsSummary> built;
    const Wire::StatsSummary* next = nullptr;
    if (signedIn)
        next = m_answers.forRange(m_days);
    else if (m_summary && !m_summaryIsLive && m_summary->days == m_days)
        next = &*m_summary;
    else
        next = &built.emplace(m_sampleSource(m_days));
    const auto identity = [](const Wire::StatsSummary& shown) { return std::tuple(shown.days, shown.generatedAt, shown.since); };
    const bool changed = (next != nullptr) != m_summary.has_value() || m_summaryIsLive != signedIn || (next && identity(*next) != identity(*m_summary));
    const bool arrived = next && !m_summary;
    if (changed) {
        if (built)
            m_summary = std::move(built);
        else if (next)
            m_summary = *next;
        else
            m_summary.reset();
    }
    m_summaryIsLive = signedIn;
    if (!admin)
        m_body->setCurrentWidget(m_adminOnly);
    else if (!m_summary)
        m_body->setCurrentWidget(m_loading);
    else if (m_section == "findings")
        m_body->setCurrentWidget(m_findingsSlot);
    else
        m_body->setCurrentWidget(m_dashboard);
    layOut(narrow());
    if (m_summary && (changed || !m_laidOutNarrow))
        bindDashboard(*m_summary);
    if (changed)
        emit shownSummaryChanged();
    if (arrived && m_watchingSummary)
        goToStoredSection();
}

void StatisticsView::layOut(bool isNarrow)
{
    const int side = isNarrow ? 24 : 40;
    m_column->layout()->setContentsMargins(side, 30, side, 30);
    if (m_laidOutNarrow == isNarrow)
        return;
    const bool rebind = m_laidOutNarrow.has_value();
    m_laidOutNarrow = isNarrow;
    const int columns = isNarrow ? 2 : 6;
    for (StatTile* tile : m_tiles)
        m_tileGrid->removeWidget(tile);
    for (int index = 0; index < int(m_tiles.size()); ++index)
        m_tileGrid->addWidget(m_tiles[std::size_t(index)], index / columns, index % columns);
    for (int column = 0; column < 6; ++column)
        m_tileGrid->setColumnStretch(column, column < columns ? 1 : 0);
    for (QBoxLayout* pair : m_twoUps)
        pair->setDirection(isNarrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (rebind && m_summary)
        bindDashboard(*m_summary);
}

void StatisticsView::bindDashboard(const Wire::StatsSummary& summary)
{
    const bool isNarrow = m_laidOutNarrow.value_or(false);
    const auto tiles = StatsTexts::tiles(summary.totals);
    for (std::size_t index = 0; index < m_tiles.size(); ++index)
        m_tiles[index]->bind(tiles[index]);
    const bool hasCalendar = summary.calendar && !summary.calendar->empty();
    m_calendar->setVisible(hasCalendar);
    if (hasCalendar)
        m_calendar->bind(*summary.calendar);
    m_merges->bind(summary.daily, summary.days);
    m_hands->bind(summary.daily, summary.days);
    const bool hasHours = summary.hours && summary.hours->size() == 168;
    m_heatMap->setVisible(hasHours);
    if (hasHours)
        m_heatMap->bind(*summary.hours, summary.timeZone);
    m_handReasons->bind(QStringLiteral("median time up"),
                        countRows(summary.handsByReason, [](const Wire::StatsCount& count) { return StatsTexts::handReason(count.key); },
                                  [](const Wire::StatsCount& count) -> std::optional<std::string> {
                                      if (!count.medianMs)
                                          return std::nullopt;
                                      return StatsFormat::duration(count.medianMs);
                                  }));
    m_findingKinds->bind(qs(StatsFormat::counted(summary.totals.reviewRounds, "round")),
                         countRows(summary.findingsByKind, [](const Wire::StatsCount& count) { return StatsFormat::capitalised(count.key); },
                                   [&summary](const Wire::StatsCount& count) { return StatsTexts::severities(summary, count.key); }));
    m_quality->bind(StatsTexts::quality(summary));
    m_restarts->bind(QString::number(summary.totals.restarts) + QStringLiteral(" restarted"),
                     countRows(summary.restartsByCause, [](const Wire::StatsCount& count) { return StatsTexts::endCause(count.key); }, nothing));
    m_manualMerges->setVisible(summary.manualMerges.has_value());
    if (summary.manualMerges)
        m_manualMerges->bind(*summary.manualMerges, isNarrow);
    m_cost->bind(summary, isNarrow);
    std::vector<StatsTable::Row> goals;
    for (const Wire::StatsGoalRow& row : summary.goals) {
        const Goal goal = ZezuzozData::goalNamed(m_state.liveData(), row.name);
        goals.push_back({{qs(row.name), QString::number(row.tasks), QString::number(row.merged), QString::number(row.hands), QString::number(row.steers),
                          QString::number(row.reviewRounds), qs(StatsFormat::duration(row.activeCycleMedianMs ? row.activeCycleMedianMs : row.cycleMedianMs)),
                          qs(StatsFormat::duration(row.idleMedianMs))},
                         ThemeColor::of(goal.color).in(*this),
                         std::nullopt});
    }
    m_goals->setVisible(!goals.empty());
    m_goals->bind(std::move(goals));
    std::vector<StatsTable::Row> agents;
    for (const Wire::StatsAgentRow& row : summary.agents)
        agents.push_back({{qs(ReadingPanelLabels::agentTitle(row.agent)), QString::number(row.tasks), QString::number(row.merged), QString::number(row.hands),
                           QString::number(row.steers), QString::number(row.reviewRounds), qs(StatsFormat::percent(row.firstTryApproval))},
                          std::nullopt,
                          row.agent});
    m_agents->setVisible(!agents.empty());
    m_agents->bind(std::move(agents));
    m_topTasks->bind(summary.topTasks);
    m_inferred->setVisible(summary.inferred > 0);
    m_inferred->setText(qs(StatsTexts::inferredNote(summary.inferred)));
}

void StatisticsView::openTask(const std::string& id)
{
    if (m_state.factory().isSignedIn())
        m_state.openFocus(id);
}

void StatisticsView::scrollTo(const QString& name)
{
    QWidget* target = name == QLatin1String("top") ? m_column : m_column->findChild<QWidget*>(name);
    if (!target || !target->isVisibleTo(m_column))
        return;
    m_scroll->verticalScrollBar()->setValue(target->mapTo(m_scroll->widget(), QPoint(0, 0)).y());
}

void StatisticsView::glideTo(const QString& name)
{
    QWidget* target = m_column->findChild<QWidget*>(name);
    if (!target || !target->isVisibleTo(m_column))
        return;
    SpringScroll::glide(*m_scroll, Springs::glide, [this, target] {
        QScrollBar* bar = m_scroll->verticalScrollBar();
        bar->setValue(std::min(target->mapTo(m_scroll->widget(), QPoint(0, 0)).y(), bar->maximum()));
    });
}

void StatisticsView::onDemo(const QString& name, const QVariant& object)
{
    const QStringList words = object.toStringList();
    if (name == QLatin1String("WhenWorkLands.demo")) {
        std::vector<std::string> list;
        for (const QString& word : words)
            list.push_back(word.toStdString());
        m_heatMap->demo(list);
        return;
    }
    if (name != QLatin1String("AppState.demoFindings") || words.isEmpty())
        return;
    const QString& word = words.front();
    if (word == QLatin1String("open"))
        showFindings();
    else if (word == QLatin1String("back"))
        showDashboard();
    else if (word == QLatin1String("list"))
        glideTo(QStringLiteral("findings-list"));
    else if (word == QLatin1String("merged"))
        scrollTo(QStringLiteral("stats.mergedByPeople"));
    else if (word == QLatin1String("goals"))
        scrollTo(QStringLiteral("stats.byGoal"));
}

void StatisticsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_refresh->schedule();
}

void StatisticsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    request();
    m_watchingSummary = true;
    if (m_summary)
        goToStoredSection();
}

// The stored section is honoured whenever a summary comes to be shown: at the first showing and
// each time one arrives after none was, as after a range change.
void StatisticsView::goToStoredSection()
{
    const auto section = m_state.appDefaults().string("statsSection");
    if (!section)
        return;
    if (*section == "findings")
        return showFindings();
    QTimer::singleShot(300, this, [this, name = qs(*section)] {
        static const std::map<QString, QString> anchors{{QStringLiteral("cost"), QStringLiteral("stats.cost")},
                                                        {QStringLiteral("calendar"), QStringLiteral("stats.calendar")},
                                                        {QStringLiteral("by-goal"), QStringLiteral("stats.byGoal")},
                                                        {QStringLiteral("merged-by-people"), QStringLiteral("stats.mergedByPeople")}};
        const auto anchor = anchors.find(name);
        if (anchor != anchors.end())
            scrollTo(anchor->second);
    });
}
