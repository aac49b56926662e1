#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <atomic>

namespace {

std::atomic<int> dueCalls{0};

} // namespace

CoalescedCall::CoalescedCall(QObject& owner, std::function<void()> call)
    : m_call(std::move(call))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    // Counted off whether or not the owner is still there to take the call.
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [] { --dueCalls; });
    QObject::connect(&m_timer, &QTimer::timeout, &owner, [this] { m_call(); });
}

CoalescedCall::~CoalescedCall()
{
    stop();
}

void CoalescedCall::schedule()
{
    if (!due())
        ++dueCalls;
    m_timer.start();
}

void CoalescedCall::flush()
{
    if (!due())
        return;
    stop();
    m_call();
}

void CoalescedCall::cancel()
{
    stop();
}

int CoalescedCall::dueAnywhere()
{
    return dueCalls;
}

void CoalescedCall::stop()
{
    if (!due())
        return;
    --dueCalls;
    m_timer.stop();
}
