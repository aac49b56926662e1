#include <TarvoZezuzoz/Live/QtExecutor.h>

#include <QCoreApplication>
#include <QMetaObject>

QtExecutor::QtExecutor()
{
    m_context.moveToThread(QCoreApplication::instance()->thread());
}

QtExecutor::~QtExecutor() = default;

void QtExecutor::post(std::function<void()> work)
{
    QMetaObject::invokeMethod(&m_context, std::move(work), Qt::QueuedConnection);
}
