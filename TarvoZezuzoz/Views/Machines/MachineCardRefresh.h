#pragma once

// Runs a view's refresh once on the event loop's next pass however many of the factory's changes it
// follows arrive before then, so a burst of machine reports redraws a card once.

#include <TarvoZezuzoz/Platform/CoalescedCall.h>

#include <QObject>

#include <functional>
#include <initializer_list>

class AppState;
class FactoryReader;

class MachineCardRefresh final : public QObject {
    Q_OBJECT

public:
    using Signal = void (FactoryReader::*)();

    MachineCardRefresh(AppState& state, std::initializer_list<Signal> changes, std::function<void()> refresh, QObject* parent);

    void schedule() { m_refresh.schedule(); }
    // Runs a scheduled refresh now.
    void flush() { m_refresh.flush(); }

private:
    CoalescedCall m_refresh;
};
