#include "ShellRefresh.h"

#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>

#include <QTimer>

ShellRefresh::ShellRefresh(AppState& state, std::function<void()> rebuild, QObject* parent)
    : QObject(parent), m_rebuild(std::move(rebuild))
{
    connect(&state.taskSource(), &TaskSource::tasksChanged, this, &ShellRefresh::schedule);
    for (auto signal : {&AppState::lightboxChanged, &AppState::toastChanged})
        connect(&state, signal, this, &ShellRefresh::schedule);
    connect(&state.composer(), &Composer::changed, this, &ShellRefresh::schedule);
    connect(&state.sheets(), &Sheets::changed, this, &ShellRefresh::schedule);
    connect(&state.sheets(), &Sheets::onboardingChanged, this, &ShellRefresh::schedule);
    connect(&state.goals(), &GoalList::changed, this, &ShellRefresh::schedule);
    connect(&state.navigation(), &Navigation::changed, this, &ShellRefresh::schedule);
    connect(&state.preferences(), &Preferences::changed, this, &ShellRefresh::schedule);
    connect(&state.windowLayout(), &WindowLayout::changed, this, &ShellRefresh::schedule);
    connect(&state.updater(), &Updater::changed, this, &ShellRefresh::schedule);
    // Plan usage comes from the machines and the people; merge holds from the repositories.
    for (auto signal : {&ZezuzozRecords::statusChanged, &ZezuzozRecords::factoryChanged, &ZezuzozRecords::feedTasksChanged,
             &ZezuzozRecords::savedFactoriesChanged, &ZezuzozRecords::machinesChanged, &ZezuzozRecords::membersChanged,
             &ZezuzozRecords::meChanged, &ZezuzozRecords::reposChanged})
        connect(&state.factory(), signal, this, &ShellRefresh::schedule);
}

void ShellRefresh::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, &ShellRefresh::flush);
}

void ShellRefresh::flush()
{
    if (!m_pending)
        return;
    m_pending = false;
    m_rebuild();
}
