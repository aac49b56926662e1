#pragma once

// What a person's first task page draws with, made ready on the window's thread in the turns after
// the window first shows, a few fonts a turn. Qt finds and loads each font, and draws each glyph,
// once per thread: left to the first page opened, that cost the turn it was made in about 9 ms
// and its first paint more, so the first page stalled the window past a frame where later ones did
// not. The app starts it as its window first shows; it ends itself once every font is ready.

#include <QFont>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstddef>
#include <vector>

class TaskPageWarmUp final : public QObject {
    Q_OBJECT

public:
    // Each turn readies fonts while this lasts, and at least one.
    static constexpr std::chrono::milliseconds turnBudget{3};

    // Begins in the turn after this one.
    explicit TaskPageWarmUp(QObject* parent = nullptr);

    // The fonts it readies, in order: the application's, then the interface and fixed-width fonts
    // at the sizes and weights the task page's parts ask for.
    static std::vector<QFont> fonts();
    std::size_t readied() const { return m_next; }
    bool done() const { return m_next == m_fonts.size(); }

signals:
    void finished();

private:
    void takeTurn();

    std::vector<QFont> m_fonts;
    std::size_t m_next = 0;
    QTimer m_turns;
};
