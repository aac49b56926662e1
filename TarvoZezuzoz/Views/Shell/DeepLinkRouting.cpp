#include "DeepLinkRouting.h"

#include <TarvoZezuzoz/Platform/DeepLinks.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Composer.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/OpenSession.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/State/TaskSource.h>

namespace DeepLinkRouting {
namespace {

void openTask(AppState& state, const std::string& id)
{
    const TaskDestination target = DeepLinks::taskDestination(id, [&](const std::string& candidate) {
        return state.taskSource().task(candidate) != nullptr;
    });
    if (target.known) {
        state.openFullView(target.id);
        return;
    }
    state.composer().setComposing(false);
    state.sheets().setGoalSheet(std::nullopt);
    state.navigation().setFocusedTask(target.id);
    if (ZezuzozRecords& client = state.factory(); client.isSignedIn())
        client.fetchTask(target.id);
}

} // namespace

void route(AppState& state, const ZezuzozLink& link)
{
    if (const auto* task = link.get<ZezuzozLink::Task>())
        return openTask(state, task->id);
    if (const auto* session = link.get<ZezuzozLink::Session>()) {
        state.setDestination(Destination(Destination::Kind::machines));
        state.popovers().setOpeningLiveSession(OpenSession{session->machine, session->id});
        return;
    }
    if (const auto* doc = link.get<ZezuzozLink::Doc>())
        state.setDestination(Destination::doc(doc->id));
}

} // namespace DeepLinkRouting
