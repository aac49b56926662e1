#include <TarvoZezuzoz/Components/Assignment/AssignPopover.h>

#include <TarvoZezuzoz/Components/Assignment/PersonRow.h>
#include <TarvoZezuzoz/Models/Assignment/FilterRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>

#include <QLineEdit>
#include <QTimer>

AssignPopover::AssignPopover(AppState& state, std::string taskID, QWidget* parent)
    : FilterPopover(QStringLiteral("Filter people"), popoverWidth, parent), m_state(state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("AssignPopover"));
    setTitle(QString::fromStdString(AssignRules::title(m_taskID)));
    const auto later = [this] { m_refreshCall.schedule(); };
    connect(this, &FilterPopover::queryChanged, this, &AssignPopover::refresh);
    connect(this, &FilterPopover::picked, this, &AssignPopover::pick);
    connect(this, &FilterPopover::closed, this, &AssignPopover::leaveRequest);
    connect(&state.taskSource(), &TaskSource::tasksChanged, this, later);
    connect(&state.taskSource().changes(), &ChangeStream::membersChanged, this, later);
    connect(&state.liveData(), &LiveData::peopleChanged, this, later);
    connect(&state.popovers(), &TaskPopovers::changed, this, &AssignPopover::followRequest);
    connect(&state.script(), &ScriptPlayer::posted, this, &AssignPopover::demoPosted);
    if (state.popovers().assigningTask() == m_taskID)
        setQuery(QString::fromStdString(state.popovers().assignQuery()));
    refresh();
}

// Gone without closing (its owner went): the request ends a moment later, so nothing that is being
// taken down with it hears of the change.
AssignPopover::~AssignPopover()
{
    if (m_closed)
        return;
    QTimer::singleShot(0, &m_state, [state = &m_state, id = m_taskID] {
        if (state->popovers().assigningTask() == id)
            state->popovers().setAssigningTask(std::nullopt);
    });
}

void AssignPopover::refresh()
{
    m_refreshCall.cancel();
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    m_matches = task ? AssignRules::matches(*task, query(), m_state.operations().canReassign(m_taskID), ZezuzozData::people(m_state.liveData()), m_state.taskSource().me())
                     : std::vector<AssignMatch>{};
    const Agent me = m_state.taskSource().me();
    std::vector<std::string> keys;
    keys.reserve(m_matches.size());
    for (const AssignMatch& match : m_matches)
        keys.push_back(rowKey(*match.person.github, {AssignRules::rowName(match.person, me), match.current ? "owner" : ""}));
    showRows(std::move(keys), [this](std::size_t index, QWidget* parent) { return makeRow(index, parent); }, AssignRules::noMatch(query()));
}

FilterRow* AssignPopover::makeRow(std::size_t index, QWidget* parent) const
{
    const AssignMatch& match = m_matches[index];
    return personRow(match.person, QString::fromStdString(AssignRules::rowName(match.person, m_state.taskSource().me())), match.current,
        QStringLiteral("assign"), parent);
}

void AssignPopover::pick(std::size_t index)
{
    if (index >= m_matches.size())
        return;
    const std::string login = *m_matches[index].person.github;
    AppState& state = m_state;
    const std::string taskID = m_taskID;
    state.popovers().setAssigningTask(std::nullopt);
    close();
    state.operations().assign(taskID, login);
}

void AssignPopover::followRequest()
{
    if (m_state.popovers().assigningTask() == m_taskID)
        setQuery(QString::fromStdString(m_state.popovers().assignQuery()));
}

void AssignPopover::demoPosted(const QString& name, const QVariant& object)
{
    if (name != QLatin1String(demoPick) || object.typeId() != QMetaType::QString || object.toString().toStdString() != m_taskID)
        return;
    if (FilterRules::highlights(highlighted(), int(m_matches.size())))
        pick(std::size_t(highlighted()));
}

void AssignPopover::leaveRequest()
{
    m_closed = true;
    if (m_state.popovers().assigningTask() == m_taskID)
        m_state.popovers().setAssigningTask(std::nullopt);
}
