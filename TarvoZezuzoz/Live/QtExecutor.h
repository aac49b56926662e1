#pragma once

// Runs the kit's completions on the thread of the application's event loop: whatever thread posts,
// the work runs there later, through one queued call per piece of work.

#include <TarvoKit/Client/Executor.h>

#include <QObject>

class QtExecutor final : public Executor {
public:
    // Work runs on the thread of QCoreApplication, which must exist.
    QtExecutor();
    ~QtExecutor() override;
    QtExecutor(const QtExecutor&) = delete;
    QtExecutor& operator=(const QtExecutor&) = delete;

    // Work still queued when the executor goes is dropped, never run.
    void post(std::function<void()> work) override;

private:
    QObject m_context;
};
