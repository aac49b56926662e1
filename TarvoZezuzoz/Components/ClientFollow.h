#pragma once

// A view's refresh, asked for by each change it follows and run once on the event loop's next pass
// however many arrive before then: a burst of the factory's changes redraws the view once, and a
// click that switches factories never has its own button deleted under it. Nothing runs once the
// owner is gone.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QObject>

#include <functional>
#include <vector>

class ZezuzozRecords;

class ClientFollow final : public QObject {
    Q_OBJECT

public:
    using Signal = void (ZezuzozRecords::*)();

    ClientFollow(std::function<void()> refresh, QObject* parent);
    // Follows the records' `changes` from the start.
    ClientFollow(const ZezuzozRecords& records, const std::vector<Signal>& changes, std::function<void()> refresh, QObject* parent);

    void schedule() { m_refresh.schedule(); }
    // Runs a scheduled refresh now.
    void flush() { m_refresh.flush(); }
    // Schedules the refresh on each of the records' `changes`.
    void follow(const ZezuzozRecords& records, const std::vector<Signal>& changes);

private:
    CoalescedCall m_refresh;
};
