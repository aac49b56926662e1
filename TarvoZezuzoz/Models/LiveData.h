#pragma once

// The live organisation's goals, people and presence, as the factory connection publishes them.
// Absent means there is no live answer and the sample organisation answers; present, even empty, is
// the live answer. The app owns one and hands it to whoever reads it.

#include <TarvoZezuzoz/Models/Goal.h>

#include <QObject>

#include <optional>
#include <string>
#include <vector>

// A member who is online now, and the task they have open.
struct Presence {
    Agent person;
    std::optional<std::string> viewing;

    friend bool operator==(const Presence&, const Presence&) = default;
};

class LiveData : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<std::vector<Goal>>& goals() const { return m_goals; }
    const std::optional<std::vector<Agent>>& people() const { return m_people; }
    const std::optional<std::vector<Presence>>& presence() const { return m_presence; }

    // Each setter tells its signal only when the value changes.
    void setGoals(std::optional<std::vector<Goal>> goals);
    void setPeople(std::optional<std::vector<Agent>> people);
    void setPresence(std::optional<std::vector<Presence>> presence);

signals:
    void goalsChanged();
    void peopleChanged();
    void presenceChanged();

private:
    std::optional<std::vector<Goal>> m_goals;
    std::optional<std::vector<Agent>> m_people;
    std::optional<std::vector<Presence>> m_presence;
};
