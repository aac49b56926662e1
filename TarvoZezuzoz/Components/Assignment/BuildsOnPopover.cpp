#include <TarvoZezuzoz/Components/Assignment/BuildsOnPopover.h>

#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Assignment/BuildsOnRules.h>
#include <TarvoZezuzoz/Models/Assignment/FilterRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/ScriptPlayer.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>

#include <QTimer>

#include <algorithm>

BuildsOnPopover::BuildsOnPopover(AppState& state, std::string taskID, QWidget* parent)
    : FilterPopover(QStringLiteral("Filter tasks"), popoverWidth, parent), m_state(state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("BuildsOnPopover"));
    setTitle(QString::fromStdString(BuildsOnRules::title(m_taskID)));
    const auto later = [this] { m_refreshCall.schedule(); };
    connect(this, &FilterPopover::queryChanged, this, &BuildsOnPopover::refresh);
    connect(this, &FilterPopover::picked, this, &BuildsOnPopover::pickAt);
    connect(this, &FilterPopover::closed, this, &BuildsOnPopover::leaveRequest);
    connect(&state.taskSource(), &TaskSource::tasksChanged, this, later);
    connect(&state.taskSource().changes(), &ChangeStream::tasksChanged, this, later);
    connect(&state.popovers(), &TaskPopovers::changed, this, &BuildsOnPopover::followRequest);
    connect(&state.script(), &ScriptPlayer::posted, this, &BuildsOnPopover::demoPosted);
    if (state.popovers().linkingTask() == m_taskID)
        setQuery(QString::fromStdString(state.popovers().linkQuery()));
    refresh();
}

// Gone without closing (its owner went): the request ends a moment later, so nothing that is being
// taken down with it hears of the change.
BuildsOnPopover::~BuildsOnPopover()
{
    if (m_closed)
        return;
    QTimer::singleShot(0, &m_state, [state = &m_state, id = m_taskID] {
        if (state->popovers().linkingTask() == id)
            state->popovers().setLinkingTask(std::nullopt);
    });
}

QStringList BuildsOnPopover::offered() const
{
    QStringList ids;
    for (const Offered& task : m_matches)
        ids.append(QString::fromStdString(task.id));
    return ids;
}

void BuildsOnPopover::refresh()
{
    m_refreshCall.cancel();
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    m_matches.clear();
    std::vector<std::string> keys;
    if (task)
        for (const Offered& candidate : candidates())
            if (BuildsOnRules::keeps(candidate.shownID, candidate.shownTitle, query())) {
                m_matches.push_back(candidate);
                keys.push_back(rowKey(candidate.id, {candidate.title, std::string(label(candidate.state))}));
            }
    showRows(std::move(keys), [this](std::size_t index, QWidget* parent) { return makeRow(index, parent); }, BuildsOnRules::noMatch(query()));
}

const std::vector<BuildsOnPopover::Offered>& BuildsOnPopover::candidates()
{
    const auto of = std::pair(m_state.taskSource().isLive(), m_state.taskSource().tasksRevision());
    if (m_candidatesOf == of)
        return m_candidates;
    m_candidatesOf = of;
    m_candidates.clear();
    if (const ZezuzozTask* task = m_state.taskSource().task(m_taskID))
        for (const ZezuzozTask* candidate : BuildsOnRules::candidates(*task, m_state.taskSource().tasks()))
            m_candidates.push_back({candidate->id, candidate->title, candidate->state, QString::fromStdString(candidate->id),
                                    QString::fromStdString(candidate->title)});
    return m_candidates;
}

FilterRow* BuildsOnPopover::makeRow(std::size_t index, QWidget* parent) const
{
    const Offered& match = m_matches[index];
    auto* row = new FilterRow(parent);
    row->setObjectName(QStringLiteral("candidate.") + QString::fromStdString(match.id));
    row->setToolTip(QString::fromStdString(match.title));
    auto* dot = new ColorDot(ThemeColor::of(color(match.state)), row);
    dot->setFixedSize(7, 7);
    row->add(dot);
    auto* id = new ThemedLabel(QString::fromStdString(match.id), Theme::textMuted, Theme::monospacedFont(12, QFont::Medium), row);
    id->setTextFormat(Qt::PlainText);
    row->add(id);
    auto* title = ThemedLabel::elided(QString::fromStdString(match.title), Theme::text, Theme::font(13), row, QStringLiteral("candidate.title"));
    title->setTextFormat(Qt::PlainText);
    title->setMinimumWidth(0);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->add(title, 1);
    row->add(new ThemedLabel(QString::fromUtf8(label(match.state).data(), qsizetype(label(match.state).size())), Theme::textFaint, Theme::font(11), row));
    return row;
}

void BuildsOnPopover::pickAt(std::size_t index)
{
    if (index < m_matches.size())
        pick(m_matches[index].id);
}

void BuildsOnPopover::pick(const std::string& id)
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    const auto now = task ? BuildsOnRules::matches(*task, QString(), m_state.taskSource().tasks()) : std::vector<const ZezuzozTask*>{};
    if (std::ranges::none_of(now, [&](const ZezuzozTask* candidate) { return candidate->id == id; })) {
        refresh();
        return;
    }
    // Closed before the edit, whose redraws may take the popover's owner away.
    AppState& state = m_state;
    const std::string taskID = m_taskID;
    const std::vector<std::string> after = BuildsOnRules::appended(task->after, id);
    close();
    state.operations().setAfter(taskID, after);
}

void BuildsOnPopover::followRequest()
{
    if (m_state.popovers().linkingTask() == m_taskID)
        setQuery(QString::fromStdString(m_state.popovers().linkQuery()));
}

void BuildsOnPopover::demoPosted(const QString& name, const QVariant& object)
{
    if (name != QLatin1String(demoPick) || object.typeId() != QMetaType::QString || object.toString().toStdString() != m_taskID)
        return;
    if (FilterRules::highlights(highlighted(), int(m_matches.size())))
        pickAt(std::size_t(highlighted()));
}

void BuildsOnPopover::leaveRequest()
{
    m_closed = true;
    if (m_state.popovers().linkingTask() == m_taskID)
        m_state.popovers().setLinkingTask(std::nullopt);
}
