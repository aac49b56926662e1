#pragma once

// The chrome redraws from the app state whenever something it reads changes. Many changes in one
// turn of the event loop coalesce into one rebuild.

#include <TarvoZezuzoz/State/AppState.h>

#include <QObject>
#include <QPointer>

#include <functional>

class ShellRefresh final : public QObject {
    Q_OBJECT

public:
    // Watches the state's groups and the attached client's connection and data, following the
    // client when another one is attached, and calls `rebuild` once per burst of changes.
    ShellRefresh(AppState& state, std::function<void()> rebuild, QObject* parent);

    void schedule();
    // Rebuilds now if a rebuild is pending.
    void flush();

private:
    void watchClient();

    AppState& m_state;
    std::function<void()> m_rebuild;
    QPointer<ZezuzozClient> m_watched;
    QMetaObject::Connection m_clientConnections[8];
    bool m_pending = false;
};
