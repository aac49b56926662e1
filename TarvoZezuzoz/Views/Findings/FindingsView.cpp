#include "FindingsView.h"

#include "FindingsAreaGrid.h"
#include "FindingsFilterBar.h"
#include "FindingsGrid.h"
#include "FindingsLegend.h"
#include "FindingsList.h"
#include "FindingsOutcomeBar.h"
#include "FindingsPanels.h"
#include "FindingsPicks.h"

#include <TarvoZezuzoz/Components/AgentMark.h>
#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Findings/FindingsTask.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/CapsuleBar.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/CardButton.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ClickArea.h>
#include <TarvoZezuzoz/Views/Shared/ReviewParts/ReviewParts.h>

#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>

using namespace SymbolLiterals;
using FindingsRules::Row;

namespace {

// Link-style buttons draw no fill.
constexpr ThemeColor findingsNoFill{Rgba::black(0), Rgba::black(0)};

// The explorer's cards: rounded, the content padded 20.
constexpr QMargins findingsCardPadding{20, 20, 20, 20};

CardFrame* findingsCard(const QString& name, QWidget* parent = nullptr)
{
    auto* card = new CardFrame(14, Theme::cardBG, Theme::stroke, parent);
    card->setObjectName(name);
    return card;
}

// A card's title row, and its note, which may change with the summary (`setFindingsCardNote`).
struct FindingsCardTitle {
    QWidget* row;
    ThemedLabel* note;
};

FindingsCardTitle findingsCardTitle(const QString& title, const std::optional<QString>& note, QWidget* parent)
{
    auto* box = new QWidget(parent);
    QBoxLayout* items = bareRow(box, 8);
    items->addWidget(ThemedLabel::line(title, Theme::text, Theme::font(14, QFont::DemiBold), box));
    items->addStretch(1);
    auto* text = ThemedLabel::elided(note.value_or(QString()), Theme::textFaint, Theme::font(11.5), box, QStringLiteral("findings.cardNote"));
    text->setVisible(note.has_value());
    items->addWidget(text);
    return {box, text};
}

void setFindingsCardNote(ThemedLabel& note, const std::optional<QString>& text)
{
    note.setText(text.value_or(QString()));
    note.setVisible(text.has_value());
}

} // namespace

FindingsView::FindingsView(AppState& state, Wire::StatsSummary summary, bool narrow, FindingsPicks& picks, QWidget* parent)
    : QWidget(parent), m_state(state), m_summary(std::move(summary)), m_narrow(narrow), m_picks(picks)
{
    setObjectName(QStringLiteral("FindingsView"));
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);
    auto* content = new QWidget;
    m_column = bareColumn(content, 22);
    m_column->setContentsMargins(28, 24, 28, 24);
    auto* backLink = new ReviewParts::CardButton(tr("Statistics"), "chevron.left"_symbol,
                                                 {Theme::textMuted, findingsNoFill, std::nullopt, Theme::font(12.5, QFont::Medium), 24, 0, 5, 10.5}, content);
    backLink->setObjectName(QStringLiteral("findings.back"));
    backLink->setToolTip(tr("Back to Statistics"));
    connect(backLink, &QAbstractButton::clicked, this, &FindingsView::back);
    auto* shortcut = new QShortcut(QKeySequence(QStringLiteral("Ctrl+[")), this);
    connect(shortcut, &QShortcut::activated, this, &FindingsView::back);
    m_column->addWidget(backLink, 0, Qt::AlignLeft);
    m_column->addWidget(header());
    CardFrame* card = findingsCard(QStringLiteral("findings.noBreakdown"), content);
    card->stack(findingsCardPadding, 10)->addWidget(ThemedLabel::filling(tr("This server doesn't break findings down yet; it will once it's updated."), Theme::textMuted,
                                                  Theme::font(13), card));
    m_noBreakdown = card;
    m_column->addWidget(card);
    m_column->addStretch(1);
    m_scroll->setWidget(content);
    connect(&m_state.script(), &ScriptPlayer::posted, this, [this](const QString& name, const QVariant& object, const QVariantMap&) {
        if (name == QLatin1String(demoFindings))
            demo(object.toStringList());
    });
    bindSummary(nullptr);
    refresh();
}

QWidget* FindingsView::header()
{
    auto* box = new QWidget;
    QBoxLayout* items = bareRow(box, 8);
    items->addWidget(ThemedLabel::line(tr("Review findings"), Theme::text, Theme::font(20, QFont::DemiBold), box));
    items->addStretch(1);
    m_totals = ThemedLabel::line(QString(), Theme::textFaint, Theme::font(12), box, QStringLiteral("findings.totals"));
    items->addWidget(m_totals);
    return box;
}

// The panels and the list, made once the first summary breaks its findings down.
void FindingsView::buildBreakdown()
{
    QWidget* content = m_scroll->widget();
    m_breakdown = new QWidget(content);
    m_breakdown->setObjectName(QStringLiteral("findings.breakdown"));
    QBoxLayout* stack = bareColumn(m_breakdown, 22);
    auto* twoUp = new QWidget(m_breakdown);
    m_twoUp = bareRow(twoUp, 18);
    m_gridCard = gridCard();
    m_twoUp->addWidget(m_gridCard, 1);
    m_sideCards = new QWidget(twoUp);
    QBoxLayout* sideStack = bareColumn(m_sideCards, 18);
    sideStack->addWidget(outcomeCard());
    sideStack->addWidget(agentCard());
    m_twoUp->addWidget(m_sideCards, 1);
    stack->addWidget(twoUp);
    stack->addWidget(areaCard());
    stack->addWidget(listCard());
    m_column->insertWidget(m_column->indexOf(m_noBreakdown) + 1, m_breakdown);
    m_model = new FindingsListModel(m_summary, m_keys, m_picks, this);
    m_delegate = new FindingsRowDelegate(*this, *m_model);
    m_list->bind(*m_model, *m_delegate);
    connect(&m_picks, &FindingsPicks::changed, this, [this] {
        m_model->rowsRepaint();
        fillStatusLine();
    });
    layOutTwoUp();
}

void FindingsView::layOutTwoUp()
{
    m_twoUp->setDirection(m_narrow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    for (QWidget* card : {m_gridCard, m_sideCards})
        m_twoUp->setAlignment(card, m_narrow ? Qt::Alignment() : Qt::AlignTop);
}

void FindingsView::setSummary(Wire::StatsSummary summary)
{
    if (summary == m_summary)
        return;
    if (m_list)
        m_list->stopMoving();
    const ListPlace place = listPlace();
    const Wire::StatsSummary before = std::exchange(m_summary, std::move(summary));
    bindSummary(&before);
    refresh();
    restoreListPlace(place);
}

// Takes what changed from `before` (everything, without one) into the parts that show it.
void FindingsView::bindSummary(const Wire::StatsSummary* before)
{
    m_totals->setText(ReviewParts::qt(FindingsRules::totalsLine(m_summary.totals.findings, m_summary.totals.reviewRounds)));
    const bool breakdown = m_summary.findings.has_value();
    m_noBreakdown->setVisible(!breakdown);
    if (m_breakdown)
        m_breakdown->setVisible(breakdown);
    if (!breakdown) {
        m_keys.clear();
        m_shown.clear();
        if (m_model)
            m_model->show({});
        return;
    }
    if (!m_breakdown)
        buildBreakdown();
    const Wire::StatsFindings& now = *m_summary.findings;
    const Wire::StatsFindings* old = before && before->findings ? &*before->findings : nullptr;
    const auto changed = [&](const auto field) { return !old || !(old->*field == now.*field); };
    if (changed(&Wire::StatsFindings::matrix)) {
        m_gridEmpty->setVisible(now.matrix.empty());
        m_stale.grid = true;
    }
    if (changed(&Wire::StatsFindings::outcomes)) {
        setFindingsCardNote(*m_outcomeNote, ReviewParts::qt(FindingsRules::outcomeNote(now.outcomes)));
        m_outcomeBar->setOutcomes(now.outcomes);
        m_stale.outcomes = true;
    }
    if (changed(&Wire::StatsFindings::byAgent))
        fillAgents();
    if (changed(&Wire::StatsFindings::areas)) {
        m_areasEmpty->setVisible(now.areas.empty());
        m_stale.areas = true;
    }
    if (changed(&Wire::StatsFindings::recent)) {
        m_keys = FindingsRules::pickKeys(now.recent);
        m_delegate->forgetLines();
        m_stale.filterBar = true;
    }
    const bool partial = now.recent.size() < m_summary.totals.findings;
    setFindingsCardNote(*m_listNote, partial ? std::optional(QStringLiteral("the newest %1").arg(now.recent.size())) : std::nullopt);
}

void FindingsView::setNarrow(bool narrow)
{
    if (narrow == m_narrow)
        return;
    m_narrow = narrow;
    if (m_filterBar)
        m_filterBar->setNarrow(narrow);
    if (!m_breakdown)
        return;
    layOutTwoUp();
    m_stale.areas = true;
    refresh();
}

FindingsView::ListPlace FindingsView::listPlace() const
{
    ListPlace place;
    if (!m_list || !m_model)
        return place;
    const QModelIndex top = m_list->indexAt(QPoint(1, 1));
    if (top.isValid()) {
        place.offset = m_list->visualRect(top).top();
        for (int row = top.row(); row < m_model->rowCount({}); ++row)
            place.fromTop.push_back(m_model->key(row));
    }
    if (const QModelIndex current = m_list->currentIndex(); current.isValid())
        place.current = m_model->key(current.row());
    return place;
}

// The list stands again on the row that was at its top, or on the first after it that is still
// shown, and the keyboard on the row it was on.
void FindingsView::restoreListPlace(const ListPlace& place)
{
    if (!m_list || !m_model)
        return;
    std::unordered_map<std::string, int> rowOf;
    for (int row = 0; row < m_model->rowCount({}); ++row)
        rowOf.emplace(m_model->key(row), row);
    if (place.current)
        if (const auto found = rowOf.find(*place.current); found != rowOf.end())
            m_list->selectionModel()->setCurrentIndex(m_model->index(found->second), QItemSelectionModel::NoUpdate);
    const auto anchor = std::ranges::find_if(place.fromTop, [&](const std::string& key) { return rowOf.contains(key); });
    if (anchor == place.fromTop.end())
        return;
    m_list->doItemsLayout();
    m_list->scrollTo(m_model->index(rowOf.at(*anchor)), QAbstractItemView::PositionAtTop);
    if (anchor == place.fromTop.begin())
        m_list->verticalScrollBar()->setValue(m_list->verticalScrollBar()->value() - place.offset);
}

QListView* FindingsView::listView() const
{
    return m_list;
}

QString FindingsView::rowMotionName()
{
    return QStringLiteral("findings.rowMotion");
}

void FindingsView::setFilters(FindingsRules::Filters filters)
{
    if (m_list)
        m_list->stopMoving();
    applyFilters(std::move(filters));
}

void FindingsView::clickFilters(FindingsRules::Filters filters)
{
    if (!m_list || Motion::shared().reduced() || filters == m_filters) {
        setFilters(std::move(filters));
        return;
    }
    m_list->changeMoving([&] { applyFilters(std::move(filters)); });
}

void FindingsView::clickEdited(const std::function<void(FindingsRules::Filters&)>& edit)
{
    FindingsRules::Filters next = m_filters;
    edit(next);
    clickFilters(std::move(next));
}

void FindingsView::applyFilters(FindingsRules::Filters filters)
{
    if (filters == m_filters)
        return;
    const bool statusChanged = filters.status != m_filters.status || filters.hideFixed != m_filters.hideFixed;
    m_filters = std::move(filters);
    if (statusChanged)
        unpickHidden();
    refresh();
}

std::vector<Row> FindingsView::visible() const
{
    std::vector<Row> rows;
    if (m_summary.findings)
        for (const std::size_t index : m_shown)
            rows.push_back(m_summary.findings->recent[index]);
    return rows;
}

void FindingsView::setHideFixed(bool on)
{
    FindingsRules::Filters next = m_filters;
    FindingsRules::setHideFixed(next, on);
    setFilters(std::move(next));
}

void FindingsView::unpickHidden()
{
    if (m_summary.findings)
        m_picks.set(FindingsRules::unpickHidden(m_picks.keys(), m_summary.findings->recent, m_filters));
}

void FindingsView::open(const std::string& taskID)
{
    const bool live = m_state.factory().isSignedIn();
    if (live || m_state.taskSource().task(taskID))
        m_state.openFocus(taskID);
}

void FindingsView::toggle(std::size_t recentIndex)
{
    if (recentIndex < m_keys.size())
        m_picks.toggle(m_keys[recentIndex]);
}

void FindingsView::selectAll(const std::vector<std::size_t>& recentIndices)
{
    std::set<std::string> next = m_picks.keys();
    for (const std::size_t index : recentIndices)
        if (index < m_keys.size())
            next.insert(m_keys[index]);
    m_picks.set(std::move(next));
}

void FindingsView::compose()
{
    if (!m_summary.findings)
        return;
    const std::vector<Row> rows = FindingsRules::pickedRows(m_picks.keys(), m_summary.findings->recent);
    if (rows.empty())
        return;
    m_state.composer().startCompose(FindingsTask::goal(rows, m_state.taskSource().tasks()), FindingsTask::title(rows), FindingsTask::body(rows));
    m_picks.set({});
}

void FindingsView::demo(const QStringList& words)
{
    if (!m_summary.findings || words.isEmpty())
        return;
    const std::string command = words.front().toStdString();
    const std::string argument = words.mid(1).join(QLatin1Char(':')).toStdString();
    bool isNumber = false;
    const int number = QString::fromStdString(argument).toInt(&isNumber);
    const std::size_t n = isNumber && number > 0 ? std::size_t(number) : 0;
    FindingsRules::Filters next = m_filters;
    if (command == "cell" && words.size() == 3) {
        next.kind = Wire::FindingKind::fromRaw(words[1].toStdString());
        next.severity = Wire::Severity::fromRaw(words[2].toStdString());
    } else if (command == "area") {
        next.area = next.area == argument ? std::nullopt : std::optional(argument);
    } else if (command == "severity") {
        next.severity = next.severity && next.severity->rawValue() == argument ? std::nullopt : std::optional(Wire::Severity::fromRaw(argument));
    } else if (command == "hidefixed") {
        FindingsRules::setHideFixed(next, !next.hideFixed);
    } else if (command == "status") {
        FindingsRules::toggleStatus(next, Wire::FindingStatus::fromRaw(argument));
    } else if (command == "clearfilters") {
        FindingsRules::clear(next);
    } else if (command == "row" && n < m_shown.size()) {
        open(m_summary.findings->recent[m_shown[n]].task);
    } else if (command == "select" && n < m_shown.size()) {
        toggle(m_shown[n]);
    } else if (command == "selectall") {
        selectAll(m_shown);
    } else if (command == "clear") {
        m_picks.set({});
    } else if (command == "compose") {
        compose();
    }
    setFilters(std::move(next));
}

// One pass per change: the shown rows once, then each panel's highlight and the list from them.
void FindingsView::refresh()
{
    if (!m_summary.findings)
        return;
    m_shown = FindingsRules::visible(m_summary.findings->recent, m_filters);
    // A panel is made again only when the filter it highlights or its own data changed.
    const std::optional<FindingsRules::Filters> before = std::exchange(m_built, m_filters);
    const Stale stale = std::exchange(m_stale, Stale{false, false, false, false});
    const auto changed = [&](auto field) { return !before || (*before).*field != m_filters.*field; };
    using F = FindingsRules::Filters;
    if (stale.grid || changed(&F::kind) || changed(&F::severity))
        m_grid->bind(m_summary.findings->matrix, m_filters);
    if (stale.outcomes)
        m_legend->setOutcomes(m_summary.findings->outcomes);
    if (stale.outcomes || changed(&F::status))
        m_legend->bind(m_filters.status);
    if (stale.areas || changed(&F::area))
        fillAreas();
    if (stale.filterBar)
        m_filterBar->setRows(m_summary.findings->recent);
    if (stale.filterBar || changed(&F::kind) || changed(&F::severity) || changed(&F::status) || changed(&F::area) || changed(&F::hideFixed))
        bindFilterBar();
    fillStatusLine();
    m_model->show(m_shown);
    m_emptyText->setVisible(m_shown.empty());
    m_emptyText->setText(m_summary.findings->recent.empty() ? tr("No findings in this range.") : tr("No findings match."));
    m_list->setVisible(!m_shown.empty());
}

QWidget* FindingsView::gridCard()
{
    CardFrame* card = findingsCard(QStringLiteral("findings.grid"));
    QVBoxLayout* stack = card->stack(findingsCardPadding, 10);
    stack->addWidget(findingsCardTitle(tr("Kind \u00D7 severity"), tr("click a cell to filter"), card).row);
    m_gridEmpty = ThemedLabel::line(tr("None in this range."), Theme::textMuted, Theme::font(12.5), card, QStringLiteral("findings.empty"));
    stack->addWidget(m_gridEmpty);
    m_grid = new FindingsGrid([this](const FindingsEdit& edit) { clickEdited(edit); }, card);
    stack->addWidget(m_grid);
    return card;
}

QWidget* FindingsView::outcomeCard()
{
    CardFrame* card = findingsCard(QStringLiteral("findings.outcomes"));
    QVBoxLayout* stack = card->stack(findingsCardPadding, 12);
    const FindingsCardTitle title = findingsCardTitle(tr("What happened to them"), QString(), card);
    m_outcomeNote = title.note;
    stack->addWidget(title.row);
    m_outcomeBar = new FindingsOutcomeBar(card);
    stack->addWidget(m_outcomeBar);
    m_legend = new FindingsLegend([this](const FindingsEdit& edit) { clickEdited(edit); }, card);
    stack->addWidget(m_legend);
    return card;
}

QWidget* FindingsView::agentCard()
{
    CardFrame* card = findingsCard(QStringLiteral("findings.agents"));
    QVBoxLayout* stack = card->stack(findingsCardPadding, 12);
    stack->addWidget(findingsCardTitle(tr("Findings per round, by agent"), std::nullopt, card).row);
    m_agentsEmpty = ThemedLabel::line(tr("None in this range."), Theme::textMuted, Theme::font(12.5), card, QStringLiteral("findings.empty"));
    stack->addWidget(m_agentsEmpty);
    m_agentRows = new QWidget(card);
    bareColumn(m_agentRows, 12);
    stack->addWidget(m_agentRows);
    return card;
}

// The agents' rows take no clicks and hold nothing of the person's: they are made again with the data.
void FindingsView::fillAgents()
{
    clearFindingsLayout(m_agentRows->layout());
    const auto& agents = m_summary.findings->byAgent;
    m_agentsEmpty->setVisible(agents.empty());
    const double scale = FindingsRules::agentScale(agents);
    for (const Wire::StatsFindingAgent& agent : agents) {
        auto* entry = new QWidget(m_agentRows);
        entry->setObjectName(QStringLiteral("findings.agent"));
        const std::string title = FindingsRules::agentTitle(agent.agent);
        entry->setToolTip(ReviewParts::qt(title + ": " + std::to_string(agent.findings) + " findings over " + std::to_string(agent.rounds) + " review rounds, "
                                       + std::to_string(agent.serious) + " blockers or majors"));
        QBoxLayout* stack = bareColumn(entry, 5);
        auto* lineBox = new QWidget(entry);
        QBoxLayout* items = bareRow(lineBox, 6);
        auto* icon = new AgentIcon(agent.agent, 13, Theme::text, lineBox);
        icon->setObjectName(QStringLiteral("findings.agentIcon"));
        items->addWidget(icon);
        items->addWidget(ThemedLabel::line(ReviewParts::qt(title), Theme::text, Theme::font(12.5), lineBox));
        items->addStretch(1);
        items->addWidget(ThemedLabel::line(ReviewParts::qt(FindingsRules::agentLine(agent)), Theme::textFaint, Theme::font(12.5), lineBox));
        items->addWidget(ThemedLabel::line(ReviewParts::qt(FindingsRules::agentRate(agent)), Theme::text, Theme::monospacedFont(12.5), lineBox));
        stack->addWidget(lineBox);
        stack->addWidget(new ReviewParts::CapsuleBar(agent.perRound.value_or(0) / scale, Theme::accent, Theme::fill, 6, 4, entry));
        m_agentRows->layout()->addWidget(entry);
    }
}

QWidget* FindingsView::areaCard()
{
    CardFrame* card = findingsCard(QStringLiteral("findings.areas"));
    QVBoxLayout* stack = card->stack(findingsCardPadding, 12);
    stack->addWidget(findingsCardTitle(tr("Where findings land"), tr("by folder · click to filter"), card).row);
    m_areasEmpty = ThemedLabel::line(tr("None in this range."), Theme::textMuted, Theme::font(12.5), card, QStringLiteral("findings.empty"));
    stack->addWidget(m_areasEmpty);
    m_areas = new FindingsAreaGrid(card);
    m_areas->setObjectName(QStringLiteral("findings.areaGrid"));
    stack->addWidget(m_areas);
    return card;
}

void FindingsView::fillAreas()
{
    const auto& areas = m_summary.findings->areas;
    m_areas->reset(areas.size(), m_narrow ? 1 : 2, [this](std::size_t index, QWidget* parent) { return areaRow(index, parent); });
}

QWidget* FindingsView::areaRow(std::size_t index, QWidget* parent)
{
    const auto& areas = m_summary.findings->areas;
    const Wire::StatsFindingArea& area = areas[index];
    const std::uint32_t scale = FindingsRules::areaScale(areas);
    const bool selected = m_filters.area == area.key;
    auto* entry = new ReviewParts::ClickArea(parent);
    entry->setObjectName(QStringLiteral("findings.area"));
    entry->setAccessibleName(ReviewParts::qt(area.key));
    entry->setToolTip(ReviewParts::qt(area.key + ": " + std::to_string(area.count) + " findings on " + std::to_string(area.tasks) + (area.tasks == 1 ? " task" : " tasks")));
    QBoxLayout* stack = bareColumn(entry, 5);
    stack->setContentsMargins(6, 4, 6, 4);
    auto* lineBox = new QWidget(entry);
    lineBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    QBoxLayout* items = bareRow(lineBox, 6);
    items->addWidget(ThemedLabel::line(ReviewParts::qt(area.key), Theme::text, area.key.starts_with('(') ? Theme::font(12) : Theme::monospacedFont(12), lineBox));
    items->addStretch(1);
    items->addWidget(ThemedLabel::line(ReviewParts::qt(FindingsRules::areaLine(area)), Theme::textFaint, Theme::font(12), lineBox));
    items->addWidget(ThemedLabel::line(QString::number(area.count), Theme::text, Theme::monospacedFont(12.5), lineBox));
    stack->addWidget(lineBox);
    auto* bar = new ReviewParts::CapsuleBar(double(area.count) / double(scale), selected ? Theme::text : Theme::accent, Theme::fill, 6, 4, entry);
    bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(bar);
    entry->setProperty("selected", selected);
    connect(entry, &QAbstractButton::clicked, this, [this, key = area.key] {
        FindingsRules::Filters next = m_filters;
        next.area = next.area == key ? std::nullopt : std::optional(key);
        clickFilters(std::move(next));
    });
    return entry;
}

std::size_t FindingsView::madeAreaRows() const
{
    return m_areas ? m_areas->madeCount() : 0;
}

QWidget* FindingsView::listCard()
{
    CardFrame* card = findingsCard(QStringLiteral("findings-list"));
    QVBoxLayout* stack = card->stack(findingsCardPadding, 10);
    const FindingsCardTitle title = findingsCardTitle(tr("Findings"), std::nullopt, card);
    m_listNote = title.note;
    stack->addWidget(title.row);
    m_search = new QLineEdit(card);
    m_search->setObjectName(QStringLiteral("findings.search"));
    m_search->setPlaceholderText(tr("Search findings"));
    m_search->setClearButtonEnabled(true);
    m_search->setMaximumWidth(200);
    m_search->setFont(Theme::font(12.5));
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        FindingsRules::Filters next = m_filters;
        next.query = text.toStdString();
        setFilters(std::move(next));
    });
    m_filterBar = new FindingsFilterBar(*m_search, [this](const FindingsEdit& edit) { clickEdited(edit); }, m_narrow, card);
    stack->addWidget(m_filterBar);
    stack->addWidget(statusLine(card));
    m_emptyText = ThemedLabel::line(QString(), Theme::textMuted, Theme::font(12.5), card, QStringLiteral("findings.emptyText"));
    stack->addWidget(m_emptyText);
    m_list = new FindingsListView(card);
    m_list->setObjectName(QStringLiteral("findings.list"));
    m_list->setFrameShape(QFrame::NoFrame);
    // Rows are as tall as their wrapped text: a new width lays them out again.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWordWrap(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // By the pixel, so the list keeps its exact place when a new summary brings rows above it.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setMouseTracking(true);
    m_list->setMinimumHeight(FindingsRowDelegate::rowHeight * 6);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->viewport()->setAutoFillBackground(false);
    connect(m_list, &QWidget::customContextMenuRequested, this, &FindingsView::rowMenu);
    stack->addWidget(m_list, 1);
    return card;
}

void FindingsView::bindFilterBar()
{
    m_filterBar->bind(m_filters);
    if (m_search->text().toStdString() != m_filters.query)
        m_search->setText(ReviewParts::qt(m_filters.query));
}

// The status line: how many rows the filters let through and a link that lifts them, then links
// that pick the shown rows (or let them go, all picked) and that clear the picks.
QWidget* FindingsView::statusLine(QWidget* parent)
{
    m_statusLine = new QWidget(parent);
    m_statusLine->setObjectName(QStringLiteral("findings.statusLine"));
    QBoxLayout* line = bareRow(m_statusLine, 8);
    const auto link = [&](const QString& title, const QString& name, auto action) {
        auto* made = new ReviewParts::CardButton(title, std::nullopt, {Theme::accent, findingsNoFill, std::nullopt, Theme::font(11.5), 20, 0, 0, 0}, m_statusLine);
        made->setObjectName(name);
        connect(made, &QAbstractButton::clicked, this, action);
        line->addWidget(made);
        return made;
    };
    m_shownCount = ThemedLabel::line(QString(), Theme::textFaint, Theme::font(11.5), m_statusLine, QStringLiteral("findings.shownCount"));
    line->addWidget(m_shownCount);
    m_clearFilters = link(tr("Clear filters"), QStringLiteral("findings.clearFilters"), [this] { clickFilters({}); });
    line->addStretch(1);
    m_selectShown = link(QString(), QStringLiteral("findings.selectShown"), [this] {
        if (!allShownPicked()) {
            selectAll(m_shown);
            return;
        }
        std::set<std::string> next = m_picks.keys();
        for (const std::size_t index : m_shown)
            next.erase(m_keys[index]);
        m_picks.set(std::move(next));
    });
    m_clearSelection = link(tr("Clear selection"), QStringLiteral("findings.clearSelection"), [this] { m_picks.set({}); });
    return m_statusLine;
}

bool FindingsView::allShownPicked() const
{
    return std::ranges::all_of(m_shown, [&](std::size_t index) { return m_picks.contains(m_keys[index]); });
}

void FindingsView::fillStatusLine()
{
    if (!m_statusLine)
        return;
    const bool active = m_filters.active();
    m_statusLine->setVisible(active || !m_shown.empty() || !m_picks.empty());
    m_shownCount->setText(ReviewParts::qt(FindingsRules::shownCount(m_shown.size())));
    m_shownCount->setVisible(active);
    m_clearFilters->setVisible(active);
    m_selectShown->setText(allShownPicked() ? tr("Deselect shown") : tr("Select all shown"));
    m_selectShown->setVisible(!m_shown.empty());
    m_clearSelection->setVisible(!m_picks.empty());
}

void FindingsView::rowMenu(const QPoint& at)
{
    const QModelIndex index = m_list->indexAt(at);
    if (!index.isValid())
        return;
    const std::size_t recentIndex = m_model->recentIndex(index.row());
    const Row row = m_summary.findings->recent[recentIndex];
    QMenu menu(this);
    menu.addAction(tr("Make a task from this finding"), this, [this, row, recentIndex] {
        std::set<std::string> next = m_picks.keys();
        next.erase(m_keys[recentIndex]);
        m_picks.set(std::move(next));
        m_state.composer().startCompose(FindingsTask::goal({row}, m_state.taskSource().tasks()), FindingsTask::title({row}), FindingsTask::body({row}));
    });
    menu.addAction(tr("Open ") + ReviewParts::qt(row.task), this, [this, task = row.task] { open(task); });
    menu.exec(m_list->viewport()->mapToGlobal(at));
}
