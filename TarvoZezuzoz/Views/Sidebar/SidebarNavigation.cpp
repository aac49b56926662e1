#include "SidebarNavigation.h"

#include "SidebarNavigationRow.h"
#include "SidebarNotificationRow.h"
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>

#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/InboxState.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/NotesAndDocs.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/SidebarFacts.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/Notify/NotificationMenu.h>

#include <QMenu>
#include <QVBoxLayout>

SidebarNavigation::SidebarNavigation(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_schedule(new ClientFollow([this] { refresh(); }, this))
{
    setObjectName(QStringLiteral("sidebar.navigation"));
    auto* list = new QVBoxLayout(this);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(2);
    // Every row the rules can show, built once; hidden while its condition does not hold.
    const SidebarFacts all{.signedIn = true, .isAdmin = true};
    for (const SidebarNavRow& spec : SidebarRules::navigationRows(all)) {
        auto* row = new SidebarNavigationRow(spec, this);
        m_rows.emplace(spec.destination.kind(), row);
        list->addWidget(row);
        connect(row, &SidebarRow::clicked, this, [this, destination = spec.destination] { m_state.setDestination(destination); });
        connect(row, &SidebarNavigationRow::notificationMenuRequested, this, &SidebarNavigation::openNotificationMenu);
    }
    m_status = new SidebarNotificationRow(state, this);
    list->addWidget(m_status);
    connect(&state.taskSource(), &TaskSource::tasksChanged, m_schedule, &ClientFollow::schedule);
    connect(&state.navigation(), &Navigation::changed, m_schedule, &ClientFollow::schedule);
    connect(&state.preferences(), &Preferences::changed, m_schedule, &ClientFollow::schedule);
    connect(&state.preferences(), &Preferences::notificationsChanged, m_schedule, &ClientFollow::schedule);
    connect(&state.notesAndDocs(), &NotesAndDocs::notesChanged, m_schedule, &ClientFollow::schedule);
    connect(&state.goals(), &GoalList::changed, m_schedule, &ClientFollow::schedule);
    connect(&state.demo(), &DemoOrganisation::changed, m_schedule, &ClientFollow::schedule);
    connect(&state.taskSource().changes(), &ChangeStream::tasksChanged, m_schedule, &ClientFollow::schedule);
    connect(&state.inbox(), &InboxState::waitingOnMeChanged, m_schedule, &ClientFollow::schedule);
    m_schedule->follow(state.factory(), {&ZezuzozRecords::factoryChanged, &ZezuzozRecords::meChanged, &ZezuzozRecords::membersChanged,
                                            &ZezuzozRecords::docsChanged, &ZezuzozRecords::docThreadsChanged, &ZezuzozRecords::decisionsChanged,
                                            &ZezuzozRecords::intakeChanged, &ZezuzozRecords::notesChanged, &ZezuzozRecords::quietHoursChanged,
                                            &ZezuzozRecords::followsChanged});
    refresh();
}

SidebarNavigationRow* SidebarNavigation::row(Destination::Kind kind) const
{
    const auto found = m_rows.find(kind);
    return found == m_rows.end() ? nullptr : found->second;
}

void SidebarNavigation::flush()
{
    m_schedule->flush();
}

// Filled when it opens, so that its last entry reads the notifications as they are now.
void SidebarNavigation::openNotificationMenu(const QPoint& globalPosition)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("sidebar.notificationMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    NotificationMenu::fill(*menu, m_state);
    menu->popup(globalPosition);
}

void SidebarNavigation::refresh()
{
    std::map<Destination::Kind, const SidebarNavRow*> shown;
    const auto rows = SidebarRules::navigationRows(SidebarFactsReader::read(m_state.client(), m_state.inbox(), m_state.notesAndDocs(), m_state.demo()));
    for (const SidebarNavRow& spec : rows)
        shown.emplace(spec.destination.kind(), &spec);
    for (const auto& [kind, row] : m_rows) {
        const auto found = shown.find(kind);
        row->setVisible(found != shown.end());
        if (found != shown.end())
            row->apply(*found->second);
        row->setSelected(m_state.navigation().destination() == row->destination());
    }
    m_status->refresh();
}

