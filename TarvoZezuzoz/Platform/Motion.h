#pragma once

// Whether the app moves things on screen: the desktop's wish for less motion (its "enable
// animations" setting), kept for the whole process. Animated views read it when they start an
// animation and follow its changes; with motion reduced every change lands at once.

#include <QObject>

class Motion final : public QObject {
    Q_OBJECT

public:
    static Motion& shared();

    bool reduced() const { return m_reduced; }
    void setReduced(bool reduced);

    // The duration an animation of `milliseconds` gets now: none while motion is reduced.
    int duration(int milliseconds) const { return m_reduced ? 0 : milliseconds; }

signals:
    void changed();

private:
    Motion() = default;

    bool m_reduced = false;
};
