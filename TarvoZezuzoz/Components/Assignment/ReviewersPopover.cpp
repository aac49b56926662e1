#include <TarvoZezuzoz/Components/Assignment/ReviewersPopover.h>

#include <TarvoZezuzoz/Components/Assignment/PersonRow.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Models/Assignment/AssignRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

using namespace SymbolLiterals;

ReviewersPopover::ReviewersPopover(AppState& state, std::string taskID, QWidget* parent)
    : FilterPopover(QStringLiteral("Filter people"), popoverWidth, parent), m_state(state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("ReviewersPopover"));
    const auto later = [this] { m_refreshCall.schedule(); };
    connect(this, &FilterPopover::queryChanged, this, &ReviewersPopover::refresh);
    connect(this, &FilterPopover::picked, this, &ReviewersPopover::toggle);
    connect(&state.taskSource(), &TaskSource::tasksChanged, this, later);
    connect(&state.taskSource().changes(), &ChangeStream::tasksChanged, this, later);
    connect(&state.taskSource().changes(), &ChangeStream::membersChanged, this, later);
    connect(&state.liveData(), &LiveData::peopleChanged, this, later);
    refresh();
}

void ReviewersPopover::refresh()
{
    m_refreshCall.cancel();
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    if (task)
        setTitle(QString::fromStdString(ReviewerRules::title(*task)));
    m_matches = task ? ReviewerRules::matches(*task, query(), ZezuzozData::people(m_state.liveData())) : std::vector<ReviewerMatch>{};
    const Agent me = m_state.taskSource().me();
    std::vector<std::string> keys;
    keys.reserve(m_matches.size());
    for (const ReviewerMatch& match : m_matches)
        keys.push_back(rowKey(*match.person.github, {AssignRules::rowName(match.person, me), match.requested ? "requested" : "",
                                                     task && ReviewerRules::hasApproved(*task, match.person) ? "approved" : ""}));
    showRows(std::move(keys), [this](std::size_t index, QWidget* parent) { return makeRow(index, parent); }, AssignRules::noMatch(query()));
}

FilterRow* ReviewersPopover::makeRow(std::size_t index, QWidget* parent) const
{
    const ReviewerMatch& match = m_matches[index];
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    FilterRow* row = personRow(match.person, QString::fromStdString(AssignRules::rowName(match.person, m_state.taskSource().me())), match.requested,
        QStringLiteral("reviewer"), parent);
    if (task && ReviewerRules::hasApproved(*task, match.person)) {
        auto* approved = new SymbolView("checkmark.circle.fill"_symbol, Theme::State::merged, 11, row);
        approved->setObjectName(QStringLiteral("reviewer.approved"));
        approved->setToolTip(QStringLiteral("Already approved"));
        row->add(approved, 0, true);
    }
    return row;
}

void ReviewersPopover::toggle(std::size_t index)
{
    if (index >= m_matches.size())
        return;
    const ReviewerRules::Toggle change = ReviewerRules::toggle(m_matches[index]);
    if (change.add.empty() && change.remove.empty())
        return;
    m_state.operations().requestReviewers(m_taskID, change.add, change.remove);
}
