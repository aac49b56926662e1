#pragma once

// Turns a link from the desktop or a later launch into navigation. A task link opens that task in
// full on its goal's page; a task this app does not have yet shows as not found while the factory
// is asked for it, and never opens another task. A session link opens the machines screen on that
// session; a doc link opens the doc. A link never changes the signed-in factory.

#include <TarvoKit/Client/ZezuzozLink.h>

class AppState;

namespace DeepLinkRouting {

void route(AppState& state, const ZezuzozLink& link);

} // namespace DeepLinkRouting
