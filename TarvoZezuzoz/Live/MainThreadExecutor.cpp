#include <TarvoZezuzoz/Live/MainThreadExecutor.h>

#include <QMetaObject>

void MainThreadExecutor::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(m_context.data(), std::move(work), Qt::QueuedConnection);
}
