#pragma once

// The chrome redraws from the app state whenever something it reads changes. Many changes in one
// turn of the event loop coalesce into one rebuild.

#include <TarvoZezuzoz/State/AppState.h>

#include <QObject>

#include <functional>

class ShellRefresh final : public QObject {
    Q_OBJECT

public:
    // Watches the state's groups and the factory's connection and data, and calls `rebuild` once
    // per burst of changes.
    ShellRefresh(AppState& state, std::function<void()> rebuild, QObject* parent);

    void schedule();
    // Rebuilds now if a rebuild is pending.
    void flush();

private:
    std::function<void()> m_rebuild;
    bool m_pending = false;
};
