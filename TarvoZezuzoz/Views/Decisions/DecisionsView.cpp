#include "DecisionsView.h"

#include "DecisionRow.h"

#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/SegmentWell.h>
#include <TarvoZezuzoz/Components/SegmentedControl.h>
#include <TarvoZezuzoz/Models/Docs/DecisionRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <array>

using namespace SymbolLiterals;
using Filter = FeedState::DecisionFilter;

namespace {

constexpr std::array filters{Filter::open, Filter::accepted, Filter::rejected, Filter::superseded, Filter::all};

} // namespace

DecisionsView::DecisionsView(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_schedule(new ClientFollow([this] { refresh(); }, this)), m_statuses(new QButtonGroup(this)),
      m_person(new QComboBox(this)), m_goal(new QComboBox(this)), m_content(new QStackedLayout), m_emptyHolder(new QWidget(this)),
      m_list(new QVBoxLayout)
{
    setObjectName(QStringLiteral("DecisionsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(10);
    // The statuses are segments in a well, as the app's other segmented pickers are.
    auto* well = new SegmentWell(8, this);
    well->setObjectName(QStringLiteral("decisions.statuses"));
    auto* segments = new QHBoxLayout(well);
    segments->setContentsMargins(2, 2, 2, 2);
    segments->setSpacing(2);
    m_statuses->setExclusive(true);
    for (Filter filter : filters) {
        // The chosen status stands on a raised face in either scheme.
        auto* segment = new SegmentButton(QString(), well);
        segment->setObjectName(QStringLiteral("decisions.status"));
        segment->setChecked(filter == m_filter);
        m_statuses->addButton(segment, int(filter));
        segments->addWidget(segment);
    }
    bar->addWidget(well);
    m_person->setObjectName(QStringLiteral("decisions.person"));
    m_person->setAccessibleName(QStringLiteral("Person"));
    m_person->addItem(QStringLiteral("Anyone"));
    bar->addWidget(m_person);
    m_goal->setObjectName(QStringLiteral("decisions.goal"));
    m_goal->setAccessibleName(QStringLiteral("Goal"));
    m_goal->addItem(QStringLiteral("All goals"));
    bar->addWidget(m_goal);
    bar->addStretch(1);
    column->addLayout(bar);

    auto* centre = new QVBoxLayout(m_emptyHolder);
    centre->addStretch(1);
    centre->addStretch(1);
    m_content->addWidget(m_emptyHolder);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    auto* listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(2);
    listColumn->addLayout(m_list);
    listColumn->addStretch(1);
    scroll->setWidget(list);
    m_content->addWidget(scroll);
    column->addLayout(m_content, 1);

    connect(m_statuses, &QButtonGroup::idClicked, this, [this](int id) {
        m_filter = Filter(id);
        refresh();
    });
    connect(m_person, &QComboBox::currentIndexChanged, m_schedule, &ClientFollow::schedule);
    connect(m_goal, &QComboBox::currentIndexChanged, m_schedule, &ClientFollow::schedule);
    m_schedule->follow(m_state.factory(), {&ZezuzozRecords::statusChanged, &ZezuzozRecords::decisionsChanged, &ZezuzozRecords::docsChanged,
                                              &ZezuzozRecords::goalsChanged});
    refresh();
}

void DecisionsView::flush()
{
    m_schedule->flush();
}

std::vector<DecisionRow*> DecisionsView::rows() const
{
    std::vector<DecisionRow*> shown;
    for (int index = 0; index < m_list->count(); ++index)
        if (auto* row = qobject_cast<DecisionRow*>(m_list->itemAt(index)->widget()))
            shown.push_back(row);
    return shown;
}

std::optional<std::string> DecisionsView::chosen(const QComboBox& box) const
{
    const QVariant value = box.currentData();
    if (!value.isValid())
        return std::nullopt;
    return value.toString().toStdString();
}

void DecisionsView::fillPeople(const std::vector<std::string>& people)
{
    std::vector<std::string> offered;
    for (int index = 1; index < m_person->count(); ++index)
        offered.push_back(m_person->itemData(index).toString().toStdString());
    if (offered == people)
        return;
    const std::optional<std::string> current = chosen(*m_person);
    const QSignalBlocker quiet(m_person);
    while (m_person->count() > 1)
        m_person->removeItem(1);
    for (const std::string& login : people)
        m_person->addItem(QStringLiteral("@") + QString::fromStdString(login), QString::fromStdString(login));
    if (current) {
        // A person no decision names any more is still the filter until changed.
        if (m_person->findData(QString::fromStdString(*current)) < 0)
            m_person->addItem(QStringLiteral("@") + QString::fromStdString(*current), QString::fromStdString(*current));
        m_person->setCurrentIndex(m_person->findData(QString::fromStdString(*current)));
    }
}

void DecisionsView::fillGoals()
{
    std::vector<std::pair<std::string, std::string>> goals;
    for (const Wire::Goal& goal : m_state.factory().feed().goals())
        goals.emplace_back(goal.id, goal.name);
    std::vector<std::pair<std::string, std::string>> offered;
    for (int index = 1; index < m_goal->count(); ++index)
        offered.emplace_back(m_goal->itemData(index).toString().toStdString(), m_goal->itemText(index).toStdString());
    if (offered == goals)
        return;
    const std::optional<std::string> current = chosen(*m_goal);
    const QSignalBlocker quiet(m_goal);
    while (m_goal->count() > 1)
        m_goal->removeItem(1);
    for (const auto& [id, name] : goals)
        m_goal->addItem(QString::fromStdString(name), QString::fromStdString(id));
    if (current)
        m_goal->setCurrentIndex(std::max(0, m_goal->findData(QString::fromStdString(*current))));
}

void DecisionsView::refresh()
{
    const ZezuzozRecords& factory = m_state.factory();
    const std::vector<Wire::Decision> all = factory.isSignedIn() ? factory.feed().decisions() : std::vector<Wire::Decision>{};
    fillPeople(DecisionRules::people(all));
    fillGoals();
    const std::optional<std::string> person = chosen(*m_person);
    const std::optional<std::string> goal = chosen(*m_goal);
    const auto filtered = [&](Filter filter) {
        return FeedState::filterDecisions(all, filter, person ? std::optional<std::string_view>(*person) : std::nullopt,
                                          goal ? std::optional<std::string_view>(*goal) : std::nullopt);
    };
    for (Filter filter : filters)
        m_statuses->button(int(filter))->setText(QString::fromStdString(DecisionRules::filterText(filter, filtered(filter).size())));
    const std::vector<Wire::Decision> shown = filtered(m_filter);

    const QString emptyTitle = QString::fromStdString(DecisionRules::emptyTitle(m_filter));
    if (!m_empty || m_empty->state().title != emptyTitle) {
        KeyedWidgets::letGo(m_empty);
        m_empty = new EmptyStateView(EmptyState{emptyTitle, "checkmark.seal"_symbol, QStringLiteral("Propose one in a doc with /decision."),
                                                std::nullopt, std::nullopt},
                                     m_emptyHolder);
        m_empty->setObjectName(QStringLiteral("decisions.empty"));
        static_cast<QVBoxLayout*>(m_emptyHolder->layout())->insertWidget(1, m_empty, 0, Qt::AlignHCenter);
    }
    m_content->setCurrentIndex(shown.empty() ? 0 : 1);

    while (QLayoutItem* item = m_list->takeAt(0))
        delete item;
    std::map<std::string, DecisionRow*> kept;
    for (const Wire::Decision& decision : shown) {
        const auto found = m_rows.find(decision.id);
        DecisionRow* row = found == m_rows.end() ? nullptr : found->second;
        if (row)
            row->bind(decision);
        else
            row = new DecisionRow(m_state, decision, m_list->parentWidget());
        kept[decision.id] = row;
        m_list->addWidget(row);
    }
    for (const auto& [id, row] : m_rows)
        if (!kept.contains(id))
            KeyedWidgets::letGo(row);
    m_rows = std::move(kept);
}
