#pragma once

// The review screen's `toggledThreads`: the ids of the review threads whose fold the reader flipped
// away from the thread's default. The set belongs to the screen, not to a card, so a thread's card
// made again for newer data shows the fold the reader left, and a thread that becomes resolved or
// outdated on a later load flips with its default.

#include <QObject>

#include <set>
#include <string>

class ThreadFolds final : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    bool isToggled(const std::string& threadID) const { return m_toggled.contains(threadID); }
    // Takes the id out of the set when it is there, puts it in otherwise.
    void toggle(const std::string& threadID);
    const std::set<std::string>& toggledThreads() const { return m_toggled; }

signals:
    void toggled(const std::string& threadID);

private:
    std::set<std::string> m_toggled;
};
