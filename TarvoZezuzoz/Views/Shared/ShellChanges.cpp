#include "ShellChanges.h"

#include <TarvoZezuzoz/Components/ClientFollow.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/State/GoalList.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/Preferences.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/State/WindowLayout.h>

ClientFollow* followShellChanges(AppState& state, QObject* parent, std::function<void()> rebuild)
{
    // Plan usage comes from the machines and the people; merge holds from the repositories.
    auto* refresh = new ClientFollow(state.factory(),
        {&ZezuzozRecords::statusChanged, &ZezuzozRecords::factoryChanged, &ZezuzozRecords::feedTasksChanged, &ZezuzozRecords::savedFactoriesChanged,
            &ZezuzozRecords::machinesChanged, &ZezuzozRecords::membersChanged, &ZezuzozRecords::meChanged, &ZezuzozRecords::reposChanged},
        std::move(rebuild), parent);
    QObject::connect(&state.taskSource(), &TaskSource::tasksChanged, refresh, &ClientFollow::schedule);
    for (auto signal : {&AppState::lightboxChanged, &AppState::toastChanged})
        QObject::connect(&state, signal, refresh, &ClientFollow::schedule);
    QObject::connect(&state.composer(), &Composer::changed, refresh, &ClientFollow::schedule);
    QObject::connect(&state.sheets(), &Sheets::changed, refresh, &ClientFollow::schedule);
    QObject::connect(&state.sheets(), &Sheets::onboardingChanged, refresh, &ClientFollow::schedule);
    QObject::connect(&state.goals(), &GoalList::changed, refresh, &ClientFollow::schedule);
    QObject::connect(&state.navigation(), &Navigation::changed, refresh, &ClientFollow::schedule);
    QObject::connect(&state.preferences(), &Preferences::changed, refresh, &ClientFollow::schedule);
    QObject::connect(&state.windowLayout(), &WindowLayout::changed, refresh, &ClientFollow::schedule);
    QObject::connect(&state.updater(), &Updater::changed, refresh, &ClientFollow::schedule);
    return refresh;
}
