#include <TarvoZezuzoz/Models/BackgroundWork.h>

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// Ten steps nicer than the thread that made it (the window's) leaves a worker a tenth of a core it
// shares with the window's thread.
constexpr int nicerThanTheWindow = 10;

} // namespace

QThreadPool& backgroundWork()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setObjectName(QStringLiteral("backgroundWork"));
        // One core is left to the window's thread and to Qt's pool, which its painting waits for.
        pool->setMaxThreadCount(std::max(2, QThread::idealThreadCount() - 1));
    }
    return *pool;
}

// Linux keeps a niceness per thread, and a new thread starts with its maker's; these threads run
// only the app's own long jobs. A thread may always lower its own priority, so this needs no right.
void yieldToTheWindow(const QThreadPool& pool)
{
    if (!pool.contains(QThread::currentThread()))
        return;
    thread_local const bool lowered = [] {
        const auto self = static_cast<id_t>(gettid());
        errno = 0;
        const int inherited = getpriority(PRIO_PROCESS, self);
        return errno == 0 && setpriority(PRIO_PROCESS, self, inherited + nicerThanTheWindow) == 0;
    }();
    static_cast<void>(lowered);
}
