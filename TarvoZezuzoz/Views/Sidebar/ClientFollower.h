#pragma once

// Tells a view that something of the signed-in factory it shows has changed: the factory itself
// (server, token, organisation, display name), the saved list, the connection, the member, the
// GitHub status or the factory's icon. Changes of one turn of the event loop are told once, after
// the turn, so a click that switches factories never has its own button deleted under it.

#include <TarvoZezuzoz/State/AppState.h>

#include <QObject>

#include <functional>

class ClientFollower final : public QObject {
    Q_OBJECT

public:
    ClientFollower(AppState& state, std::function<void()> changed, QObject* parent);

    // Runs a pending change now.
    void flush();

private:
    void schedule();

    std::function<void()> m_changed;
    bool m_pending = false;
};
