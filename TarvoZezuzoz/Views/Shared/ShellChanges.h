#pragma once

// The chrome redraws from the app state whenever something it reads changes. Many changes in one
// turn of the event loop coalesce into one rebuild.

#include <functional>

class AppState;
class ClientFollow;
class QObject;

// A refresh owned by `parent` that calls `rebuild` once per burst of changes to the state's groups
// and the factory's connection and data.
ClientFollow* followShellChanges(AppState& state, QObject* parent, std::function<void()> rebuild);
