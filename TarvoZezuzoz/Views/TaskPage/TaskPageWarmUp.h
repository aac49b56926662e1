#pragma once

// What a person's first task page draws with, made ready on the window's thread in the turns after
// the window first shows, a few steps a turn. Qt finds and loads each font, and draws each glyph,
// once per thread, the app's style and the symbols' renderer make their first drawing once, the
// composer's shadow is blurred once, and ICU its date patterns and each symbol its parsed file once:
// left to the first page opened, that lengthened the turn it was made in and its first paint, so
// the first page stalled the window past a frame where later ones did not. The app
// starts it as its window first shows, with other pages' first drawings to take after its own
// (`LaunchWarmUp`); it ends itself once every step is done. The fonts it readied stay loaded after
// it has gone: Qt's font cache lets go of fonts nobody holds.

#include <QFont>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

class TaskPageWarmUp final : public QObject {
    Q_OBJECT

public:
    // Each turn takes steps while this lasts, and at least one.
    static constexpr std::chrono::milliseconds turnBudget{3};

    // Begins in the turn after this one; `more` are other pages' first drawings, taken after its own.
    explicit TaskPageWarmUp(QObject* parent = nullptr, std::vector<std::function<void()>> more = {});

    // The fonts it readies, one step each: the application's, then the interface and fixed-width
    // fonts at the sizes and weights the task page's parts ask for. A scroll bar drawn in the app's
    // style, a symbol drawn, the composer's shadow blurred, a date written in the locale's pattern and
    // each file of the symbol set read follow them.
    static std::vector<QFont> fonts();
    // Whether a font it readied is kept loaded for the process, once readied by any warm-up.
    static bool keeps(const QFont& font);
    std::size_t steps() const { return m_steps.size(); }
    std::size_t taken() const { return m_next; }
    bool done() const { return m_next == m_steps.size(); }

signals:
    void finished();

private:
    void takeTurn();

    std::vector<std::function<void()>> m_steps;
    std::size_t m_next = 0;
    QTimer m_turns;
};
