#pragma once

// A call asked for many times in one pass of the event loop and made once, on the next pass: a view
// told of several changes at once refreshes once, after all of them.

#include <QObject>
#include <QTimer>

#include <functional>

class CoalescedCall final {
public:
    // The call is made on `owner`'s thread and never after `owner` is gone.
    CoalescedCall(QObject& owner, std::function<void()> call);
    ~CoalescedCall();
    CoalescedCall(const CoalescedCall&) = delete;
    CoalescedCall& operator=(const CoalescedCall&) = delete;

    void schedule();
    // Makes a call that is due now, for a caller that needs its result at once.
    void flush();
    // A call that was due is not made: the owner did the work another way.
    void cancel();
    bool due() const { return m_timer.isActive(); }

    // How many calls are due in the whole app: what views show is settled when none is.
    static int dueAnywhere();

private:
    void stop();

    QTimer m_timer;
    std::function<void()> m_call;
};
