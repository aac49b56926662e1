#pragma once

// Keeps the ages a screen makes from the feed true while it lives. The screen makes each round of
// its texts with `fresh()`, whose ages remember the first moment one of them would read otherwise;
// at the client's minute look at ages past that moment, `redraw` runs and makes them again. Every
// screen shares that one look, so none keeps a timer of its own.

#include <TarvoZezuzoz/Live/LiveAdapter.h>

#include <QObject>

#include <functional>

class Clock;
class ZezuzozRecords;

class ShownAges final : public QObject {
    Q_OBJECT

public:
    // The ages are judged on `clock`; the client's looks at them come through `factory`.
    ShownAges(const Clock& clock, ZezuzozRecords& factory, std::function<void()> redraw, QObject* parent);

    // The ages for a round of texts about to be made, judged now; the round before is forgotten.
    const LiveAdapter::Ages& fresh();

private:
    void looked();

    const Clock& m_clock;
    ZezuzozRecords& m_factory;
    std::function<void()> m_redraw;
    LiveAdapter::Ages m_ages;
};
