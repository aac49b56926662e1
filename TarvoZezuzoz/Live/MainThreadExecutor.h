#pragma once

// Runs completions on the thread of a QObject's event loop: the kit's transport and token store
// report through it, so the client only ever sees them on the GUI thread.

#include <TarvoKit/Client/Executor.h>

#include <QObject>
#include <QPointer>

class MainThreadExecutor final : public Executor {
public:
    explicit MainThreadExecutor(QObject* context) : m_context(context) {}
    // Work posted after the context is gone is dropped.
    void post(std::function<void()> work) override;

private:
    QPointer<QObject> m_context;
};
