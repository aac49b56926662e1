#include <TarvoZezuzoz/Live/LiveTimers.h>

#include <QTimer>

#include <map>

#include <time.h>

LiveTimers::Clock::time_point bootTimeNow()
{
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return LiveTimers::Clock::time_point(std::chrono::duration_cast<LiveTimers::Clock::duration>(std::chrono::seconds(now.tv_sec) +
                                                                          std::chrono::nanoseconds(now.tv_nsec)));
}

namespace {

// A QTimer stops counting while the computer sleeps, so each timer also keeps its deadline on the
// boot-time clock and is re-armed against it on wake.
class BootTimers final : public LiveTimers {
public:
    Clock::time_point now() const override { return bootTimeNow(); }

    void start(const std::string& name, std::chrono::milliseconds delay, std::function<void()> fire) override
    {
        Pending& pending = m_pending[name];
        pending.deadline = now() + delay;
        pending.fire = std::move(fire);
        if (!pending.timer) {
            pending.timer.reset(new QTimer);
            pending.timer->setSingleShot(true);
            pending.timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(pending.timer.get(), &QTimer::timeout, pending.timer.get(), [this, name] { fireNow(name); });
        }
        pending.timer->start(delay);
    }

    void stop(const std::string& name) override { m_pending.erase(name); }

    void woke() override
    {
        const Clock::time_point current = now();
        std::vector<std::string> due;
        for (auto& [name, pending] : m_pending) {
            if (pending.deadline <= current)
                due.push_back(name);
            else
                pending.timer->start(std::chrono::duration_cast<std::chrono::milliseconds>(pending.deadline - current));
        }
        for (const std::string& name : due)
            fireNow(name);
    }

private:
    // A timer may be replaced or stopped from inside its own timeout, so it is deleted later.
    struct DeleteLater {
        void operator()(QTimer* timer) const
        {
            timer->stop();
            timer->deleteLater();
        }
    };
    struct Pending {
        Clock::time_point deadline;
        std::function<void()> fire;
        std::unique_ptr<QTimer, DeleteLater> timer;
    };

    // The work may start the same timer again, so it is taken out before it runs.
    void fireNow(const std::string& name)
    {
        auto found = m_pending.find(name);
        if (found == m_pending.end())
            return;
        std::function<void()> fire = std::move(found->second.fire);
        m_pending.erase(found);
        fire();
    }

    std::map<std::string, Pending> m_pending;
};

} // namespace

std::unique_ptr<LiveTimers> makeBootTimers()
{
    return std::make_unique<BootTimers>();
}
