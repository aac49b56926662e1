#include <TarvoZezuzoz/Platform/CoalescedCall.h>

CoalescedCall::CoalescedCall(QObject& owner, std::function<void()> call)
    : m_call(std::move(call))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, &owner, [this] { m_call(); });
}

void CoalescedCall::flush()
{
    if (!due())
        return;
    m_timer.stop();
    m_call();
}
