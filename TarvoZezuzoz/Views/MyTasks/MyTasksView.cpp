#include "MyTasksView.h"

#include <TarvoZezuzoz/Components/EmptyState.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/TaskList/TaskList.h>

#include <QVBoxLayout>

using namespace SymbolLiterals;

namespace {

QWidget* header(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("myTasks.header"));
    auto* lines = new QVBoxLayout(box);
    lines->setContentsMargins(24, 22, 24, 20);
    lines->setSpacing(6);
    auto* title = new ThemedLabel(MyTasksView::tr("My tasks"), Theme::text, Theme::font(24, QFont::DemiBold), box);
    title->setObjectName(QStringLiteral("myTasks.title"));
    auto* detail = new ThemedLabel(MyTasksView::tr("Everything you own across every goal, whichever agent is doing the work."),
                                   Theme::textMuted, Theme::font(13.5), box);
    detail->setObjectName(QStringLiteral("myTasks.detail"));
    lines->addWidget(title);
    lines->addWidget(detail);
    return box;
}

} // namespace

MyTasksView::MyTasksView(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_list(new TaskListView(state, this)), m_me(state.taskSource().me())
{
    setObjectName(QStringLiteral("MyTasksView"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(header(this));
    page->addWidget(m_list, 1);
    m_list->setShown({[me = m_me](const ZezuzozTask& task) { return isMine(task, me); }, true, nothingAssigned(m_state)});
    // Who the person is settles as the client signs in and the factory's snapshot names its member,
    // which the task and member streams tell in either mode.
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, &MyTasksView::followPerson);
    connect(&m_state.taskSource().changes(), &ChangeStream::membersChanged, this, &MyTasksView::followPerson);
}

bool MyTasksView::isMine(const ZezuzozTask& task, const Agent& me)
{
    return isSameMember(task.owner, me);
}

EmptyState MyTasksView::nothingAssigned(AppState& state)
{
    EmptyState::Action compose{tr("New Task"), "plus"_symbol, [&state] { state.composer().startCompose(std::nullopt, {}, {}, std::nullopt); }};
    return EmptyState{tr("Nothing assigned to you"), "person.crop.circle.badge.checkmark"_symbol,
                      tr("Tasks you own show up here, across every goal."), std::move(compose), std::nullopt};
}

// Signing in or out, or the factory naming its member, changes who the person is: the page then
// lists that person's tasks afresh.
void MyTasksView::followPerson()
{
    const Agent me = m_state.taskSource().me();
    if (me == m_me)
        return;
    m_me = me;
    m_list->setShown({[me](const ZezuzozTask& task) { return isMine(task, me); }, true, nothingAssigned(m_state)});
}
